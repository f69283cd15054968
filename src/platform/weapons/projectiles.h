#pragma once
// The weapons pack's projectiles.
//
// Grenade: a rigid body thrown by the grenade thrower; `fuse` seconds after it is created it
// explodes (see blast.h) and is gone. Damage ("Damage") sets it off early.
//
// Rocket: flies straight along its forward at `speed`, sweeping a ray over each frame's travel
// against `mask` so it cannot pass through thin walls; it explodes at the first thing it meets,
// or after `lifetime` seconds in the air.

#include <cstdint>

#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/physics/physics_types.h"
#include "platform/weapons/blast.h"

namespace rh {

class Grenade : public Component {
 public:
  float fuse = 2.5f;
  Blast blast;

  static void describe(FieldTable<Grenade>& f);

  void Damage(float amount);
  bool exploded() const { return exploded_; }

  void onCreated() override;
  void onFirstFrame() override;

 private:
  Sequence burn();
  void detonate();
  bool exploded_ = false;
};

class Rocket : public Component {
 public:
  float speed = 40.0f;
  float lifetime = 6.0f;
  uint32_t mask = kAllLayers;
  Blast blast;

  static void describe(FieldTable<Rocket>& f);

  void onFrame() override;

 private:
  void detonate(const glm::vec3& at);
  float flown_ = 0.0f;
  bool exploded_ = false;
};

}  // namespace rh
