/*
 * Turns a weapon's finished shot record into copies of effect templates placed in the scene.
 * Weapon::fire() casts its ray first and then calls onShot(), which reads lastShot() for the end
 * point, normal and struck object, and the weapon's transform for the muzzle and the case. An
 * empty template skips its own effect and leaves the others alone.
 */
#include "platform/character/shot_effects.h"

#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "platform/character/player_character.h"
#include "platform/character/walker.h"
#include "platform/character/weapon.h"
#include "platform/engine/engine.h"
#include "platform/physics/rigidbody.h"

namespace rh {
namespace {

// The rotation that turns +Z to `direction`.
glm::quat facing(const glm::vec3& direction) {
  const float length = glm::length(direction);
  // Too short to normalise without dividing by nearly zero, so the identity rotation stands in.
  if (length < 1e-5f) return glm::quat(1, 0, 0, 0);
  const glm::vec3 d = direction / length;
  // An up vector parallel to the direction gives no usable sideways axis. Within about 8 degrees
  // of vertical, X takes over as up.
  const glm::vec3 up = std::abs(d.y) > 0.99f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
  return glm::quatLookAtLH(d, up);
}

}  // namespace

void ShotEffects::describe(FieldTable<ShotEffects>& f) {
  f.field("muzzleFlash", &ShotEffects::muzzleFlash);
  f.field("muzzleSmoke", &ShotEffects::muzzleSmoke);
  f.field("tracer", &ShotEffects::tracer);
  f.field("shellCase", &ShotEffects::shellCase);
  f.field("shellSpeed", &ShotEffects::shellSpeed);
  f.field("characterImpact", &ShotEffects::characterImpact);
  f.field("defaultImpact", &ShotEffects::defaultImpact);
  f.field("impactLayers", &ShotEffects::impactLayers);
  f.field("impactEffects", &ShotEffects::impactEffects);
}

glm::vec3 ShotEffects::muzzleOf(const Weapon& weapon) {
  return weapon.transform().transformPoint(weapon.muzzle);
}

const SceneObject* ShotEffects::impactFor(int layer, bool character) const {
  // A character without a template of its own gets no effect; the default is not used for it.
  if (character) return characterImpact.get();
  // The shorter list sets the limit, so a layer without a matching entry falls through to the
  // default. The first match wins, and an empty effect there means no effect at all.
  for (size_t i = 0; i < impactLayers.size() && i < impactEffects.size(); ++i) {
    if (impactLayers[i] == layer) return impactEffects[i].get();
  }
  return defaultImpact.get();
}

void ShotEffects::onShot(Weapon& weapon) {
  Engine& e = engine();
  const ShotRecord& shot = weapon.lastShot();
  // Done before the firearm test, so blades kick the view as well.
  if (PlayerCharacter* p = object().getComponentInParent<PlayerCharacter>()) {
    if (Walker* w = p->walker()) w->addKick(weapon.recoilKick);
  }
  if (!weapon.isFirearm()) {
    // A blade leaves only its mark.
    if (shot.hit) {
      const SceneObject* struck = shot.struck.get();
      // The struck object may already be gone, since the hit was applied before this call; layer 0
      // is used then.
      if (const SceneObject* fx = impactFor(struck ? struck->layer() : 0, shot.character)) {
        e.instantiate(*fx, shot.to + shot.normal * 0.01f, facing(shot.normal));
      }
    }
    return;
  }
  const glm::vec3 muzzle = muzzleOf(weapon);
  const glm::quat aim = weapon.transform().rotation();
  // The flash rides with the weapon; the smoke stays in the air where it was made.
  if (const SceneObject* fx = muzzleFlash.get()) {
    SceneObject& flash = e.instantiate(*fx, &weapon.object());
    flash.transform().setLocalPosition(weapon.muzzle);
  }
  if (const SceneObject* fx = muzzleSmoke.get()) e.instantiate(*fx, muzzle, aim);
  if (const SceneObject* fx = tracer.get(); fx && weapon.automatic) {
    // The beam is centred on the path and stretched along it: for a 20 metre shot it sits 10
    // metres out with its z scale multiplied by 20. Paths of half a metre or less get no beam.
    const glm::vec3 path = shot.to - muzzle;
    const float length = glm::length(path);
    if (length > 0.5f) {
      SceneObject& beam = e.instantiate(*fx, muzzle + path * 0.5f, facing(path));
      glm::vec3 scale = fx->transform().localScale();
      scale.z *= length;
      beam.transform().setLocalScale(scale);
    }
  }
  if (const SceneObject* fx = shellCase.get()) {
    const Transform& t = weapon.transform();
    SceneObject& shell = e.instantiate(*fx, t.transformPoint({0.04f, 0.03f, 0.0f}), aim);
    if (Rigidbody* body = shell.getComponent<Rigidbody>()) {
      // With shellSpeed at 2.5 the case leaves at 2.5 to the right and 1.5 upwards.
      body->setVelocity(t.right() * shellSpeed + t.up() * shellSpeed * 0.6f);
      body->setAngularVelocity({8.0f, 3.0f, 5.0f});
    }
  }
  if (shot.hit) {
    const SceneObject* struck = shot.struck.get();
    if (const SceneObject* fx = impactFor(struck ? struck->layer() : 0, shot.character)) {
      // Lifted slightly off the surface along its normal, so that the two do not coincide.
      e.instantiate(*fx, shot.to + shot.normal * 0.01f, facing(shot.normal));
    }
  }
}

}  // namespace rh
