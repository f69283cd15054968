/*
 * Controls playback by editing voices in the engine's shared pool, which it finds by owner or, for
 * the main clip, through the handle main_. Starting a sound copies the source's settings into a
 * new voice; the audio system refreshes volume and placement later, while pitch and loop are
 * written to live voices by their setters. Positions are not ticked but computed from an anchor
 * (clip seconds played, real time), so a change to a voice's clock has to move the anchor too.
 */
#include "platform/media/audio_source.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.h"
#include "platform/log/log.h"

namespace rh {

void AudioSource::describe(FieldTable<AudioSource>& f) {
  f.field("clip", &AudioSource::clip);
  f.field("volume", &AudioSource::volume);
  f.field("music", &AudioSource::music);
  f.field("mute", &AudioSource::mute);
  // Pitch and loop are registered with their setters, so that a write also reaches voices already
  // playing.
  f.property<float>("pitch", &AudioSource::pitch, &AudioSource::setPitch);
  f.property<bool>("loop", &AudioSource::loop, &AudioSource::setLoop);
  f.field("playOnEnable", &AudioSource::playOnEnable);
  f.field("spatialBlend", &AudioSource::spatialBlend);
  f.field("minDistance", &AudioSource::minDistance);
  f.field("maxDistance", &AudioSource::maxDistance);
}

double AudioSource::now() const {
  return engine().time().realTime;
}

AudioSystem* AudioSource::system() const {
  return engine().findService<AudioSystem>();
}

void AudioSource::setPitch(float pitch) {
  if (!std::isfinite(pitch)) {
    Log::warning("AudioSource \"" + object().name() + "\": pitch must be a finite number");
    return;
  }
  // Voices already playing keep their position and continue at the new rate.
  if (AudioSystem* s = system()) {
    const double t = now();
    for (AudioVoice& v : s->voices()) {
      if (v.active && v.owner.get() == this) {
        // Must come before the new pitch is stored, as it measures the elapsed time at the old
        // rate. Going from 1 to 2 after 2 s would otherwise jump the position from 2 to 4.
        v.reanchor(t);
        v.pitch = pitch;
      }
    }
  }
  pitch_ = pitch;
}

void AudioSource::setLoop(bool loop) {
  if (AudioSystem* s = system()) {
    AudioVoice* v = s->find(main_);
    const double t = now();
    // A voice that has ended but is not yet released is left alone, so switching looping on does
    // not revive it.
    if (v && !v->finishedAt(t)) {
      // Leaving a loop finishes the current round rather than stopping at once.
      v->anchorPlayed = v->clipTimeAt(t);
      if (!v->paused) v->anchorRealTime = t;
      v->loop = loop;
    }
  }
  loop_ = loop;
}

// The name in `what` only serves the warning text.
bool AudioSource::canPlay(const char* what, const std::shared_ptr<AudioClip>& c) const {
  if (!c) {
    Log::warning("AudioSource \"" + object().name() + "\": " + what + " without a clip");
    return false;
  }
  if (!isActiveAndEnabled()) {
    Log::warning("AudioSource \"" + object().name() + "\": " + what +
                 " ignored, the source is disabled or its object is inactive");
    return false;
  }
  return true;
}

AudioVoice AudioSource::makeVoice(const std::shared_ptr<AudioClip>& c, float volumeScale) const {
  AudioVoice v;
  v.clip = c;
  // Kept apart from the volume because the audio system recomputes the volume each frame from the
  // source and needs the one-shot scale again.
  v.volumeScale = volumeScale;
  v.volume = mute ? 0.0f : std::max(0.0f, volume) * volumeScale;
  v.pitch = pitch_;
  v.spatialBlend = spatialBlend;
  v.minDistance = minDistance;
  v.maxDistance = maxDistance;
  v.position = transform().position();
  v.anchorRealTime = now();
  v.startRealTime = v.anchorRealTime;
  v.owner = this;
  return v;
}

void AudioSource::play() {
  if (!canPlay("play()", clip)) return;
  AudioSystem& s = AudioSystem::of(engine());
  // Frees the previous main voice first, so a restart does not overlap itself; one-shots have no
  // handle here and play on. A stale handle is ignored.
  s.release(main_);
  AudioVoice v = makeVoice(clip, 1.0f);
  v.loop = loop_;
  v.isMain = true;
  v.destroyOwnerWhenDone = destroyWhenDone_;
  // An invalid handle if no voice could be had; later lookups through it then find nothing.
  main_ = s.start(std::move(v));
}

void AudioSource::playOneShot(const std::shared_ptr<AudioClip>& c, float volumeScale) {
  if (!canPlay("playOneShot()", c)) return;
  AudioSystem::of(engine()).start(makeVoice(c, volumeScale));
}

AudioSource* AudioSource::playClipAtPoint(Engine& engine, const std::shared_ptr<AudioClip>& c,
                                          const glm::vec3& position, float volume) {
  if (!c) {
    Log::warning("AudioSource::playClipAtPoint without a clip");
    return nullptr;
  }
  SceneObject& o = engine.createObject("One shot audio");
  o.transform().setPosition(position);
  auto* source = o.addComponent<AudioSource>();
  source->clip = c;
  source->volume = volume;
  source->spatialBlend = 1.0f;
  // Has to be set before play(), which copies it into the voice.
  source->destroyWhenDone_ = true;
  source->play();
  // A voice could not be had (all looping): nothing would ever end it, so it goes now.
  if (!source->isPlaying()) {
    engine.destroy(o);
    return nullptr;
  }
  return source;
}

void AudioSource::pause() {
  AudioSystem* s = system();
  if (!s) return;
  const double t = now();
  for (AudioVoice& v : s->voices()) {
    if (v.active && !v.paused && v.owner.get() == this) {
      // Must precede the paused flag: once paused, playedAt() returns the old anchor and the time
      // since then would be lost.
      v.reanchor(t);
      v.paused = true;
    }
  }
}

void AudioSource::unpause() {
  AudioSystem* s = system();
  if (!s) return;
  const double t = now();
  for (AudioVoice& v : s->voices()) {
    if (v.active && v.paused && v.owner.get() == this) {
      v.paused = false;
      // The played seconds were stored on pausing, so moving only the real time leaves the length
      // of the pause out.
      v.anchorRealTime = t;
    }
  }
}

void AudioSource::stop() {
  AudioSystem* s = system();
  if (!s) return;
  for (AudioVoice& v : s->voices()) {
    if (!v.active || v.owner.get() != this) continue;
    const int32_t index = static_cast<int32_t>(&v - s->voices().data());
    // Releasing changes the voice's generation but not the pool's size, so the loop can go on.
    s->release({index, v.generation});
  }
  main_ = {};
}

bool AudioSource::isPlaying() const {
  const AudioSystem* s = system();
  if (!s) return false;
  const double t = now();
  for (const AudioVoice& v : s->voices()) {
    // Volume plays no part, so a muted source still counts as playing.
    if (v.owner.get() == this && v.audibleAt(t)) return true;
  }
  return false;
}

bool AudioSource::isPaused() const {
  const AudioSystem* s = system();
  const AudioVoice* v = s ? s->find(main_) : nullptr;
  // Looks at the main voice only, and is also true while the audio system holds it for a cover.
  return v && v->paused;
}

float AudioSource::time() const {
  const AudioSystem* s = system();
  const AudioVoice* v = s ? s->find(main_) : nullptr;
  if (!v) return 0.0f;
  const double t = now();
  // A finished voice can stay in the pool until the next late pass; it reads as 0 until then.
  if (!v->paused && v->finishedAt(t)) return 0.0f;
  return static_cast<float>(v->clipTimeAt(t));
}

void AudioSource::setTime(float seconds) {
  AudioSystem* s = system();
  AudioVoice* v = s ? s->find(main_) : nullptr;
  if (!v) return;
  if (!std::isfinite(seconds)) {
    Log::warning("AudioSource \"" + object().name() + "\": setTime needs a finite time");
    return;
  }
  v->anchorPlayed =
      std::clamp(static_cast<double>(seconds), 0.0, static_cast<double>(v->clipLength()));
  v->anchorRealTime = now();
}

void AudioSource::onEnabled() {
  // The clip is tested here so that a source without one stays quiet instead of logging a warning.
  if (playOnEnable && clip) play();
}

void AudioSource::onDisabled() {
  stop();
}

}  // namespace rh
