#pragma once
// The raycast firer: `projectilecount` rays from its object's position along its forward, each
// deflected at random by up to `inaccuracy` towards its up and right axes, as far as `range`,
// against the layers in `mask`. A hit rigid body is pushed with `force` at the hit point; the
// message "Damage" with `damage` goes upwards through the hit object's hierarchy (whatever
// answers it takes the damage); an impact effect chosen by the hit object's tag is placed at the
// hit, facing out of the surface.
//
// melee() is the fixed strike of a melee weapon: one ray deflected by up to 0.1, 3 m long,
// pushing with 500 and dealing 50, whatever the firer's own values say.

#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/handle.h"
#include "platform/math/ray.h"
#include "platform/physics/physics_types.h"

namespace rh {

struct ImpactEffect {
  std::string tag;   // "" matches any tag (the fallback)
  ObjectRef effect;  // a template: particles, a fading decal

  static void describe(FieldTable<ImpactEffect>& f) {
    f.field("tag", &ImpactEffect::tag);
    f.field("effect", &ImpactEffect::effect);
  }
};

struct MeleeValues {
  static constexpr float kDeflection = 0.1f;
  static constexpr float kRange = 3.0f;
  static constexpr float kForce = 500.0f;
  static constexpr float kDamage = 50.0f;
};

class RaycastFirer : public Component {
 public:
  int projectilecount = 1;
  float inaccuracy = 0.02f;
  float damage = 50.0f;
  float range = 100.0f;
  float force = 500.0f;
  uint32_t mask = kAllLayers;
  std::vector<ImpactEffect> impacts;

  static void describe(FieldTable<RaycastFirer>& f);

  // Returns the number of rays that hit something.
  int fire();
  int melee();

  // The effect template for a hit object's tag, or null.
  SceneObject* impactFor(const SceneObject& hit) const;

 private:
  bool castOne(float deflection, float length, float push, float dealt);
  Ray deflectedRay(float deflection) const;
};

}  // namespace rh
