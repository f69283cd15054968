#pragma once
// The rig's melee object: on the message "melee" it plays its strike sound and its clip
// player's default clip, and `strikeDelay` seconds later makes the raycast firer's melee strike
// (see raycast_firer.h). The weapon that sent "melee" shows the object for the length of that
// clip, so the delay must fall within it.

#include <memory>

#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/handle.h"

namespace rh {

class AudioClip;
class AudioSource;
class ClipPlayer;
class RaycastFirer;

class MeleeStrike : public Component {
 public:
  Ref<RaycastFirer> firer;
  Ref<AudioSource> audio;
  std::shared_ptr<AudioClip> strikeSound;
  float strikeDelay = 0.2f;

  static void describe(FieldTable<MeleeStrike>& f);

  void melee();
  int strikes() const { return strikes_; }

  void onCreated() override;

 private:
  Sequence strikeLater();
  int strikes_ = 0;
};

}  // namespace rh
