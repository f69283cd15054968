#pragma once
// How the interaction handler finds what is in front of the player's view. The house layer's
// own look takes the nearest collider that belongs to no "Player"-tagged object. The game, which
// has its own line-of-fire query, installs it here (EngineSetup), so that "Use" and a shot agree
// on what is in front of the player. A service of the engine: every engine has its own.

#include <cstdint>
#include <functional>
#include <vector>

namespace rh {

class Engine;
class PhysicsWorld;
class SceneObject;
struct Ray;
struct RaycastHit;

struct InteractionLook {
  // The nearest thing along `ray` within `reach` on `layers` that is not part of `looker` (the
  // object carrying the handler) into `hit`; false when there is none. `scratch` is the
  // handler's own list of hits, reused by every look.
  using FirstHit = std::function<bool(PhysicsWorld& world, const Ray& ray, float reach,
                                      uint32_t layers, const SceneObject& looker,
                                      std::vector<RaycastHit>& scratch, RaycastHit& hit)>;
  FirstHit firstHit;  // unset: the house layer's own look

  static InteractionLook& of(Engine& engine);
};

}  // namespace rh
