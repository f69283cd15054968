/*
 * Subtracts damage from an object's hit points and, once they run out, destroys it or switches it
 * off.
 */
#include "platform/character/damageable.h"

#include <cmath>
#include <string>

#include "platform/engine/engine.h"
#include "platform/log/log.h"

namespace rh {

Damageable::Damageable() {
  defineOperation("Damage", &Damageable::applyDamage);
}

void Damageable::applyDamage(float amount) {
  if (broken_) return;
  // A NaN would make the hitPoints > 0 test false and break the object at once.
  if (!std::isfinite(amount)) {
    Log::error("Damageable \"" + object().name() + "\": damage must be a finite number");
    return;
  }
  hitPoints -= amount;
  if (hitPoints > 0) return;
  broken_ = true;
  if (destroyWhenBroken) {
    engine().destroy(object());
  } else {
    object().setActive(false);
  }
}

}  // namespace rh
