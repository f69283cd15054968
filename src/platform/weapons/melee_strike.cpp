/*
 * Answers one message with sound and animation straight away and with a hit from a sequence that
 * waits first.
 */
#include "platform/weapons/melee_strike.h"

#include "platform/engine/engine.h"
#include "platform/media/audio_source.h"
#include "platform/media/clip_player.h"
#include "platform/weapons/raycast_firer.h"

namespace rh {

void MeleeStrike::describe(FieldTable<MeleeStrike>& f) {
  f.field("firer", &MeleeStrike::firer);
  f.field("audio", &MeleeStrike::audio);
  f.field("strikeSound", &MeleeStrike::strikeSound);
  f.field("strikeDelay", &MeleeStrike::strikeDelay);
}

void MeleeStrike::onCreated() {
  defineOperation("melee", &MeleeStrike::melee);
}

void MeleeStrike::melee() {
  if (AudioSource* a = audio.get(); a && strikeSound) a->playOneShot(strikeSound);
  if (ClipPlayer* clips = object().getComponent<ClipPlayer>()) clips->play();
  startSequence(strikeLater());
}

Sequence MeleeStrike::strikeLater() {
  co_await wait(strikeDelay);
  ++strikes_;
  // The firer is resolved after the wait, not when the message came; with none set the strike is
  // still counted but hits nothing.
  if (RaycastFirer* f = firer.get()) f->melee();
}

}  // namespace rh
