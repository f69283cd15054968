/*
 * Sets one engine's interaction look to a function that forwards the ray, reach, layers and looker
 * to the line-of-fire test and returns its result.
 */
#include "game/player_look.h"

#include "platform/engine/engine.h"
#include "platform/house/interaction_look.h"
#include "player/line_of_fire.h"

namespace game {

void installPlayerLook(rh::Engine& engine) {
  rh::InteractionLook::of(engine).firstHit =
      [](rh::PhysicsWorld& world, const rh::Ray& ray, float reach, uint32_t layers,
         const rh::SceneObject& looker, std::vector<rh::RaycastHit>& scratch, rh::RaycastHit& hit) {
        return firstInLineOfFire(world, ray, reach, layers, &looker, scratch, hit);
      };
}

}  // namespace game
