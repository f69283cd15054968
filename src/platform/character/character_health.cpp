#include "platform/character/character_health.h"

#include <cmath>
#include <string>

#include "platform/character/character_hooks.h"
#include "platform/character/npc_ai.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/log/log.h"
#include "platform/media/animator.h"

namespace rh {

void CharacterHealth::applyDamage(float amount, bool headShot) {
  if (dead_) return;
  if (!std::isfinite(amount)) {
    Log::error("CharacterHealth \"" + object().name() + "\": damage must be a finite number");
    return;
  }
  lastHitWasHead_ = headShot;
  hitPoints -= amount;
  if (hitPoints <= 0) die();
}

void CharacterHealth::die() {
  dead_ = true;
  if (NpcAi* ai = object().getComponent<NpcAi>()) ai->setEnabled(false);
  if (Animator* animator = object().getComponentInChildren<Animator>()) {
    if (animator->hasParameter("Die")) animator->setTrigger("Die");
  }
  if (fallOverOnDeath) {
    // Turned about its own right axis, so it lies on its back where it stood.
    transform().rotate(glm::vec3(1, 0, 0), -90.0f, Space::Self);
  }
  // Last: the game's handler may destroy the character.
  if (auto& hook = CharacterHooks::of(engine()).onCharacterDied) hook(*this);
}

CharacterHealth* BodyPart::ownerHealth() const {
  if (CharacterHealth* h = owner.get()) return h;
  return object().getComponentInParent<CharacterHealth>();
}

}  // namespace rh
