#pragma once
// A plain damageable object (a crate, a barrel): it answers the "Damage" message that weapon
// hits send up from the object they strike, and breaks when its hit points run out.

#include "platform/engine/component.h"
#include "platform/engine/fields.h"

namespace rh {

class Damageable : public Component {
 public:
  float hitPoints = 50;
  bool destroyWhenBroken = true;  // false: the object is switched off instead

  Damageable();

  // Lowers the hit points; at 0 or less the object breaks, once. Ignored once broken.
  void applyDamage(float amount);
  bool isBroken() const { return broken_; }

  static void describe(FieldTable<Damageable>& f) {
    f.field("hitPoints", &Damageable::hitPoints);
    f.field("destroyWhenBroken", &Damageable::destroyWhenBroken);
  }

 private:
  bool broken_ = false;
};

}  // namespace rh
