/*
 * Two explosives that end alike, by calling explode and then destroying their own object. The
 * grenade waits in a sequence or reacts to damage, while the rocket moves itself each frame behind
 * a ray.
 */
#include "platform/weapons/projectiles.h"

#include "platform/engine/engine.h"
#include "platform/physics/physics_world.h"

namespace rh {

void Grenade::describe(FieldTable<Grenade>& f) {
  f.field("fuse", &Grenade::fuse);
  f.field("blast", &Grenade::blast);
}

void Grenade::onCreated() {
  defineOperation("Damage", &Grenade::Damage);
}

void Grenade::onFirstFrame() {
  startSequence(burn());
}

Sequence Grenade::burn() {
  co_await wait(fuse);
  detonate();
}

void Grenade::Damage(float amount) {
  if (amount > 0.0f) detonate();
}

void Grenade::detonate() {
  // Fuse and damage can both lead here. The flag is set before explode, so a damage message that
  // arrives during the blast returns at once.
  if (exploded_) return;
  exploded_ = true;
  explode(engine(), transform().position(), blast, &object());
  engine().destroy(object());
}

void Rocket::describe(FieldTable<Rocket>& f) {
  f.field("speed", &Rocket::speed);
  f.field("lifetime", &Rocket::lifetime);
  f.field("mask", &Rocket::mask);
  f.field("blast", &Rocket::blast);
}

void Rocket::onFrame() {
  if (exploded_) return;
  const float dt = static_cast<float>(engine().deltaTime());
  const glm::vec3 from = transform().position();
  const glm::vec3 heading = transform().forward();
  // At speed 40 and a 0.02 s frame the ray is 0.8 long, exactly this frame's travel.
  const float step = speed * dt;
  RaycastHit hit;
  if (PhysicsWorld::of(engine()).raycast(Ray{from, heading}, step, hit, mask)) {
    // Backs off from the surface so that the blast starts in front of it.
    detonate(hit.point - heading * 0.05f);
    return;
  }
  transform().setPosition(from + heading * step);
  flown_ += dt;
  if (flown_ >= lifetime) detonate(transform().position());
}

void Rocket::detonate(const glm::vec3& at) {
  exploded_ = true;
  explode(engine(), at, blast, &object());
  engine().destroy(object());
}

}  // namespace rh
