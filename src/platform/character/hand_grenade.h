#pragma once
// The character layer's hand grenade (what WeaponList::throwGrenade copies): a body that goes
// off `fuseSeconds` of game time after it comes out. The blast reaches every collider whose
// centre is within `radius`, with damage falling off from `damage` at the centre to none at
// the radius: characters take it through their health (once each, the nearest collider
// counting), objects answering "Damage" get the message, and each struck object is reported to
// the game (CharacterHooks::onBlastHit) so that props can break. Loose rigid bodies are pushed
// away. The player who threw it is not hurt. The effect template and the sound mark the spot;
// the grenade itself is destroyed.

#include <memory>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/handle.h"
#include "platform/media/audio_clip.h"

namespace rh {

class Collider;

class HandGrenade : public Component {
 public:
  float fuseSeconds = 2.5f;
  float radius = 5.0f;
  float damage = 150.0f;
  float force = 10.0f;  // impulse at the centre, N s
  ObjectRef effect;
  std::shared_ptr<AudioClip> sound;

  // Damage at `distance` from the centre.
  float damageAt(float distance) const;
  bool hasExploded() const { return exploded_; }
  // Goes off now (once); returns how many objects it reached.
  int explode();

  void onFirstFrame() override;
  void onFrame() override;

  static void describe(FieldTable<HandGrenade>& f) {
    f.field("fuseSeconds", &HandGrenade::fuseSeconds);
    f.field("radius", &HandGrenade::radius);
    f.field("damage", &HandGrenade::damage);
    f.field("force", &HandGrenade::force);
    f.field("effect", &HandGrenade::effect);
    f.field("sound", &HandGrenade::sound);
  }

 private:
  bool exploded_ = false;
  double goesOffAt_ = 0.0;
};

}  // namespace rh
