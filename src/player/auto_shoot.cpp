#include "player/auto_shoot.h"

#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/fracture/fracture_tag.h"
#include "platform/log/log.h"
#include "platform/math/ray.h"
#include "platform/media/camera.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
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
  const float length = reachDistance + (walker ? walker->playerHeightModifier : 0.0f);
  const rh::Ray ray{eye->transform().position(), weapon->lookDirection()};
  hit = rh::RaycastHit{};
  if (!rh::PhysicsWorld::of(engine()).raycast(ray, length, hit, rayMask)) return;
  if (!hit.collider || !hit.collider->object().compareTag(rh::kFracturableTag)) return;
  if (weapon->fire()) {
    ++shotsFired;
    rh::Log::info("AutoShoot: fired at \"" + hit.collider->object().name() + "\"");
  }
}

void AutoShoot::describe(rh::FieldTable<AutoShoot>& f) {
  f.field("rayMask", &AutoShoot::rayMask);
  f.field("playerWeaponComponent", &AutoShoot::playerWeaponComponent);
}

}  // namespace game
