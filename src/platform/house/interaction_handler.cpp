#include "platform/house/interaction_handler.h"

#include "platform/engine/engine.h"
#include "platform/engine/names.h"
#include "platform/engine/scene_object.h"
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
  if (VirtualInput::of(engine()).getButtonDown("Use")) interact();
}

bool InteractionHandler::interact() {
  lastSent = 0;
  const Camera* camera = Camera::main(engine());
  if (!camera) return false;
  const Transform& view = camera->transform();
  const Ray ray{view.position(), view.forward()};
  RaycastHit hit;
  if (!PhysicsWorld::of(engine()).raycast(ray, reach, hit, layerMask)) return false;
  SceneObject* target = hit.object.get();
  if (!target) return false;
  lastSent = target->sendMessage(kSwitchLight, {}, Receiver::NotRequired);
  return lastSent > 0;
}

void InteractionHandler::describe(FieldTable<InteractionHandler>& f) {
  f.field("reach", &InteractionHandler::reach);
  f.field("layerMask", &InteractionHandler::layerMask);
}

}  // namespace rh
