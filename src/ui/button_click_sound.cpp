/*
 * Listens to the engine's button clicks while the component is enabled and answers with a one-shot
 * sound, unless the source cannot play or the clip already started at this frame's time. listener_
 * holds the registration, with -1 for none.
 */
#include "ui/button_click_sound.h"

#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/log/log.h"
#include "platform/media/audio_clip.h"
#include "platform/media/audio_source.h"
#include "platform/media/audio_system.h"
#include "platform/ui/button.h"
#include "platform/ui/button_clicks.h"

namespace game {

void ButtonClickSound::describe(rh::FieldTable<ButtonClickSound>& f) {
  f.field("clip", &ButtonClickSound::clip);
  f.field("source", &ButtonClickSound::source);
}

void ButtonClickSound::onEnabled() {
  if (listener_ >= 0) return;
  // The callback captures this, so it must be removed before the component goes away.
  listener_ = rh::ButtonClicks::of(engine()).add([this](rh::Button& b) { clicked(b); });
}

// Also run by onDestroyed; the -1 left by the first call makes a second do nothing.
void ButtonClickSound::onDisabled() {
  if (listener_ < 0) return;
  rh::ButtonClicks::of(engine()).remove(listener_);
  listener_ = -1;
}

bool ButtonClickSound::clicked(rh::Button& button) {
  rh::AudioSource* s = source.get();
  if (!s || !clip || !s->isActiveAndEnabled()) return false;
  if (rh::AudioSystem::of(engine()).startedAt(*clip, engine().time().realTime)) {
    rh::Log::debug("Click of " + button.object().path() + " already played by the button");
    return false;
  }
  s->playOneShot(clip);
  rh::Log::debug("Click of " + button.object().path());
  return true;
}

}  // namespace game
