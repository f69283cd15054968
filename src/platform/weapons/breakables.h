#pragma once
// The weapons pack's own objects that answer "Damage".
//
// Crate: loses `health`; at zero it logs "Crate: <name> destroyed", leaves its `debris`
// template in its place and is gone.
// Explosive: loses `health`; at zero it explodes (see blast.h; other explosives in reach go off
// in turn) and is gone.
// FallingTarget: a firing-line target. Hits take `health`; at zero it logs
// "Target: <name> down" and tips over away from the shooter (about its local x axis), and
// `resetSeconds` later it stands up again with full health. Hits on a fallen target do nothing.

#include <string>

#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/handle.h"
#include "platform/weapons/blast.h"

namespace rh {

class Crate : public Component {
 public:
  float health = 100.0f;
  ObjectRef debris;  // template

  static void describe(FieldTable<Crate>& f);
  void Damage(float amount);
  bool broken() const { return broken_; }
  void onCreated() override;

 private:
  bool broken_ = false;
};

class Explosive : public Component {
 public:
  float health = 40.0f;
  Blast blast;

  static void describe(FieldTable<Explosive>& f);
  void Damage(float amount);
  bool exploded() const { return exploded_; }
  void onCreated() override;

 private:
  bool exploded_ = false;
};

class FallingTarget : public Component {
 public:
  float maxHealth = 100.0f;
  float resetSeconds = 4.0f;
  float fallSpeed = 360.0f;  // degrees per second
  ObjectRef hinge;           // the part that tips over (this object when unset)

  static void describe(FieldTable<FallingTarget>& f);
  void Damage(float amount);
  bool down() const { return down_; }
  float health() const { return health_; }
  int timesDown() const { return timesDown_; }

  void onCreated() override;
  void onFrame() override;

 private:
  Sequence standUpLater();
  Transform& pivot();

  float health_ = 100.0f;
  bool down_ = false;
  float angle_ = 0.0f;  // current tilt, degrees
  int timesDown_ = 0;
};

}  // namespace rh
