/*
 * Picks up the walker and the main camera's object once, then each frame refreshes the current
 * weapon, its range and the ray before asking the weapon to fire. The weapon is looked up anew
 * because the selection may have changed since the last frame.
 */
#include "player/auto_shoot.h"

#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/log/log.h"
#include "platform/math/ray.h"
#include "platform/media/camera.h"
#include "platform/physics/physics_world.h"
#include "player/line_of_fire.h"
#include "player/toggle_autoshoot.h"

namespace game {

void AutoShoot::onFirstFrame() {
  fpsWalkerComponent = object().getComponent<rh::Walker>();
  if (const rh::Camera* camera = rh::Camera::main(engine())) mainCamRef = camera->object();
}

void AutoShoot::onFrame() {
  if (!ToggleAutoshoot::AutoShoot(engine())) return;
  const rh::WeaponList* weapons = playerWeaponComponent.get();
  rh::Weapon* weapon = weapons ? weapons->current() : nullptr;
  weaponBehaviourComponent = weapon;
  const rh::SceneObject* eye = mainCamRef.get();
  if (!weapon || !eye) return;
  reachDistance = weapon->range;
  const rh::Walker* walker = fpsWalkerComponent.get();
  // reachDistance keeps the bare range: a range of 100 with a modifier of 0.5 tests 100.5 units,
  // and without a walker 100.
  const float length = reachDistance + (walker ? walker->playerHeightModifier : 0.0f);
  const rh::Ray ray{eye->transform().position(), weapon->lookDirection()};
  if (!fracturableInLineOfFire(rh::PhysicsWorld::of(engine()), ray, length, rayMask, &object(),
                               scratch_, &hit)) {
    return;
  }
  const rh::SceneObject* target = hit.object.get();
  // fire() may refuse, and then neither the count nor the log records a shot.
  if (weapon->fire()) {
    ++shotsFired;
    rh::Log::debug("AutoShoot: fired at \"" + (target ? target->name() : std::string()) + "\"");
  }
}

void AutoShoot::describe(rh::FieldTable<AutoShoot>& f) {
  f.field("rayMask", &AutoShoot::rayMask);
  f.field("playerWeaponComponent", &AutoShoot::playerWeaponComponent);
}

}  // namespace game
