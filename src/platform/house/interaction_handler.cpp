/*
 * Turns a press of "Use" into a "SwitchLight" message to whatever the main camera looks at. Each
 * press casts one ray, either through the look installed on the engine or through the house's own
 * search, and the count of receivers decides whether the press did something.
 */
#include "platform/house/interaction_handler.h"

#include "platform/engine/engine.h"
#include "platform/engine/names.h"
#include "platform/engine/scene_object.h"
#include "platform/house/house.h"
#include "platform/house/interaction_look.h"
#include "platform/input/key_code.h"
#include "platform/input/virtual_input.h"
#include "platform/math/ray.h"
#include "platform/media/camera.h"
#include "platform/physics/physics_types.h"
#include "platform/physics/physics_world.h"

namespace rh {
namespace {

const Name kSwitchLight("SwitchLight");

}  // namespace

void InteractionHandler::onFrame() {
  // The touch "Use" button, or the E key where there is a keyboard.
  const VirtualInput& input = VirtualInput::of(engine());
  if (input.getButtonDown("Use") || input.getKeyDown(KeyCode::E)) interact();
}

bool InteractionHandler::interact() {
  // Reset first, so the early returns below leave 0 and not the count of an earlier look.
  lastSent = 0;
  const Camera* camera = Camera::main(engine());
  if (!camera) return false;
  const Transform& view = camera->transform();
  const Ray ray{view.position(), view.forward()};
  RaycastHit hit;
  if (!lookAt(PhysicsWorld::of(engine()), ray, hit)) return false;
  SceneObject* target = hit.object.get();
  if (!target) return false;
  lastSent = target->sendMessage(kSwitchLight, {}, Receiver::NotRequired);
  return lastSent > 0;
}

bool InteractionHandler::lookAt(PhysicsWorld& world, const Ray& ray, RaycastHit& hit) {
  // An installed look replaces the search below completely, even when it finds nothing; an unset
  // function tests false.
  if (const InteractionLook::FirstHit& look = InteractionLook::of(engine()).firstHit) {
    return look(world, ray, reach, layerMask, object(), hits_, hit);
  }
  // The view starts inside the player's own body: the first thing hit that is not the player.
  world.raycastAll(ray, reach, hits_, layerMask);
  // Takes the first hit that passes, so this relies on the hits being ordered nearest first. A hit
  // without a collider is kept, as there is nothing to test against the player.
  for (const RaycastHit& h : hits_) {
    if (h.collider && House::isPlayer(*h.collider)) continue;
    hit = h;
    return true;
  }
  return false;
}

void InteractionHandler::describe(FieldTable<InteractionHandler>& f) {
  f.field("reach", &InteractionHandler::reach);
  f.field("layerMask", &InteractionHandler::layerMask);
}

}  // namespace rh
