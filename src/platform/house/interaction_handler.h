#pragma once
// The house's interaction handler, on the player: when the "Use" input (E, or the touch "Use"
// button) goes down, it looks through the centre of the main camera's view and, if a fitting is
// within reach, sends it "SwitchLight" (light switches answer; anything else ignores it). What
// is in front is the engine's InteractionLook (the game's line of fire), or the house's own look.

#include <cstdint>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/physics/physics_types.h"

namespace rh {

class PhysicsWorld;
struct Ray;

class InteractionHandler : public Component {
 public:
  float reach = 2.5f;        // metres from the camera
  uint32_t layerMask = ~0u;  // layers the look ray tests
  int lastSent = 0;          // receivers of the last "SwitchLight", for the inspector

  void onFrame() override;
  // Looks now, whatever the input; true when something within reach took "SwitchLight".
  bool interact();

  static void describe(FieldTable<InteractionHandler>& f);

 private:
  // The nearest thing in view within reach that is not part of the player, into `hit`.
  bool lookAt(PhysicsWorld& world, const Ray& ray, RaycastHit& hit);

  std::vector<RaycastHit> hits_;  // reused by every look
};

}  // namespace rh
