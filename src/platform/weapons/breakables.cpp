/*
 * Three things that answer the "Damage" operation by counting health down and acting once it
 * reaches zero or less. Two of them destroy their object; the third falls over and later stands up
 * with full health. A flag in each turns away further damage once it has given way.
 */
#include "platform/weapons/breakables.h"

#include "platform/engine/engine.h"
#include "platform/log/log.h"
#include "platform/math/mathx.h"

namespace rh {

void Crate::describe(FieldTable<Crate>& f) {
  f.field("health", &Crate::health);
  f.field("debris", &Crate::debris);
}

void Crate::onCreated() {
  defineOperation("Damage", &Crate::Damage);
}

void Crate::Damage(float amount) {
  if (broken_) return;
  health -= amount;
  if (health > 0.0f) return;
  // Set before the debris is placed and the object destroyed, so later hits cannot break it twice.
  broken_ = true;
  Log::info("Crate: " + object().name() + " destroyed");
  if (SceneObject* d = debris.get()) {
    engine().instantiate(*d, transform().position(), transform().rotation());
  }
  engine().destroy(object());
}

void Explosive::describe(FieldTable<Explosive>& f) {
  f.field("health", &Explosive::health);
  f.field("blast", &Explosive::blast);
}

void Explosive::onCreated() {
  defineOperation("Damage", &Explosive::Damage);
}

void Explosive::Damage(float amount) {
  if (exploded_) return;
  health -= amount;
  if (health > 0.0f) return;
  // Must be set before explode(): the blast may set off a neighbour whose own blast damages this
  // object again, and the two would otherwise trigger each other endlessly.
  exploded_ = true;
  Log::info("Explosive: " + object().name() + " exploded");
  explode(engine(), transform().position(), blast, &object());
  engine().destroy(object());
}

void FallingTarget::describe(FieldTable<FallingTarget>& f) {
  f.field("maxHealth", &FallingTarget::maxHealth);
  f.field("resetSeconds", &FallingTarget::resetSeconds);
  f.field("fallSpeed", &FallingTarget::fallSpeed);
  f.field("hinge", &FallingTarget::hinge);
}

void FallingTarget::onCreated() {
  health_ = maxHealth;
  defineOperation("Damage", &FallingTarget::Damage);
}

// Without a hinge the target turns about its own transform.
Transform& FallingTarget::pivot() {
  SceneObject* h = hinge.get();
  return h ? h->transform() : transform();
}

void FallingTarget::Damage(float amount) {
  if (down_) return;
  health_ -= amount;
  if (health_ > 0.0f) return;
  down_ = true;
  ++timesDown_;
  Log::info("Target: " + object().name() + " down");
  // Hits are ignored while down, so only one of these waits runs at a time.
  startSequence(standUpLater());
}

Sequence FallingTarget::standUpLater() {
  co_await wait(resetSeconds);
  // Only the state changes here; onFrame() sees it and swings the target back up.
  down_ = false;
  health_ = maxHealth;
}

void FallingTarget::onFrame() {
  const float wanted = down_ ? 90.0f : 0.0f;
  if (angle_ == wanted) return;
  // Stops exactly at the wanted angle, which the equality test above relies on. At a fallSpeed of
  // 180, a full fall takes half a second.
  angle_ = moveTowards(angle_, wanted, fallSpeed * static_cast<float>(engine().deltaTime()));
  pivot().setLocalEulerAngles({angle_, 0.0f, 0.0f});
}

}  // namespace rh
