#pragma once
// Damage handling of non-player characters: their hit points and death, and the body parts
// (head, torso, limbs) whose colliders take the hits and scale the damage.

#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/handle.h"

namespace rh {

class CharacterHealth : public Component {
 public:
  float hitPoints = 100;
  bool friendly = false;        // a character the player should spare (the game counts them)
  bool fallOverOnDeath = true;  // a dead character is turned over to lie on its back

  // Ignored once dead. At 0 or less, once: the character dies (its NpcAi stops, the animator
  // gets the "Die" trigger if it has one, it falls over), then CharacterHooks::onCharacterDied.
  void applyDamage(float amount, bool headShot = false);
  bool isDead() const { return dead_; }
  // Whether the hit that did the last damage struck a head.
  bool lastHitWasHead() const { return lastHitWasHead_; }

  static void describe(FieldTable<CharacterHealth>& f) {
    f.field("hitPoints", &CharacterHealth::hitPoints);
    f.field("friendly", &CharacterHealth::friendly);
    f.field("fallOverOnDeath", &CharacterHealth::fallOverOnDeath);
  }

 private:
  void die();

  bool dead_ = false;
  bool lastHitWasHead_ = false;
};

// A collider object of a character; weapon hits on it (or on its children) damage the owner.
class BodyPart : public Component {
 public:
  bool isHead = false;
  float damageMultiplier = 1;
  Ref<CharacterHealth> owner;  // unset: the CharacterHealth found in the parents

  // The character this part belongs to; null when there is none.
  CharacterHealth* ownerHealth() const;

  static void describe(FieldTable<BodyPart>& f) {
    f.field("isHead", &BodyPart::isHead);
    f.field("damageMultiplier", &BodyPart::damageMultiplier);
    f.field("owner", &BodyPart::owner);
  }
};

}  // namespace rh
