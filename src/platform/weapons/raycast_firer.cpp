/*
 * Turns a shot into physics rays and their consequences. Both fire and melee go through castOne,
 * which deflects a ray, finds the first hit, pushes the body, places an impact and sends the
 * damage. They differ just in the numbers they pass, and both return a count of hits.
 */
#include "platform/weapons/raycast_firer.h"

#include <cmath>

#include "platform/engine/engine.h"
#include "platform/math/random.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace rh {

void RaycastFirer::describe(FieldTable<RaycastFirer>& f) {
  f.field("projectilecount", &RaycastFirer::projectilecount);
  f.field("inaccuracy", &RaycastFirer::inaccuracy);
  f.field("damage", &RaycastFirer::damage);
  f.field("range", &RaycastFirer::range);
  f.field("force", &RaycastFirer::force);
  f.field("mask", &RaycastFirer::mask);
  f.field("impacts", &RaycastFirer::impacts);
}

Ray RaycastFirer::deflectedRay(float deflection) const {
  const Transform& t = transform();
  Random& random = Random::global();
  // The offsets are added to forward before normalizing, so a deflection is a slope and not an
  // angle: 0.02 on one axis tilts the ray by about 1.1 degrees.
  const glm::vec3 direction = t.forward() +
                              t.up() * random.rangeFloatInclusive(-deflection, deflection) +
                              t.right() * random.rangeFloatInclusive(-deflection, deflection);
  return Ray{t.position(), glm::normalize(direction)};
}

SceneObject* RaycastFirer::impactFor(const SceneObject& hit) const {
  SceneObject* fallback = nullptr;
  for (const ImpactEffect& e : impacts) {
    // The first untagged entry is only remembered, so a matching tag further down still wins.
    // Among matching tags the first in the list decides.
    if (e.tag.empty()) {
      if (!fallback) fallback = e.effect.get();
    } else if (hit.compareTag(e.tag)) {
      return e.effect.get();
    }
  }
  return fallback;
}

bool RaycastFirer::castOne(float deflection, float length, float push, float dealt) {
  const Ray ray = deflectedRay(deflection);
  RaycastHit hit;
  PhysicsWorld& physics = PhysicsWorld::of(engine());
  if (!physics.raycast(ray, length, hit, mask)) return false;
  SceneObject* struck = hit.object.get();
  if (!struck) return false;
  if (Rigidbody* body = hit.rigidbody; body && !body->isKinematic() && body->isActiveAndEnabled()) {
    body->addForceAtPosition(ray.direction * push, hit.point);
  }
  if (SceneObject* effect = impactFor(*struck)) {
    SceneObject& placed = engine().instantiate(*effect);
    // The small lift along the normal keeps a flat mark from flickering against the surface.
    placed.transform().setPosition(hit.point + hit.normal * 0.01f);
    // On floors and ceilings the normal runs almost along y, which then cannot serve as the up
    // direction for lookAt, so z takes its place.
    const bool flat = std::abs(hit.normal.y) > 0.99f;
    placed.transform().lookAt(hit.point + hit.normal,
                              flat ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0));
  }
  struck->sendMessageUpwards("Damage", dealt, Receiver::NotRequired);
  return true;
}

int RaycastFirer::fire() {
  int hits = 0;
  for (int i = 0; i < projectilecount; ++i) {
    if (castOne(inaccuracy, range, force, damage)) ++hits;
  }
  return hits;
}

int RaycastFirer::melee() {
  return castOne(MeleeValues::kDeflection, MeleeValues::kRange, MeleeValues::kForce,
                 MeleeValues::kDamage)
             ? 1
             : 0;
}

}  // namespace rh
