/*
 * Owns the voice pool and drives it once per frame. Sources put voices in through start() and keep
 * handles, which pair a slot with its generation and stop matching once the slot is released. The
 * late pass first applies or lifts the cover hold, then frees ended voices and refreshes the
 * others from their sources, and finally passes the pool and listener to the device.
 */
#include "platform/media/audio_system.h"

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/log/log.h"
#include "platform/media/audio_source.h"
#include "platform/media/camera.h"

namespace rh {

AudioSystem::AudioSystem(std::unique_ptr<AudioDevice> device)
    : EngineSystem(SystemOrder::Audio), voices_(kMaxVoices), device_(std::move(device)) {
  // The device is never null after this, so the late pass can use it unchecked; setDevice() keeps
  // the same rule.
  if (!device_) device_ = std::make_unique<SilentAudioDevice>();
}

AudioSystem& AudioSystem::of(Engine& engine) {
  return engine.service<AudioSystem>();
}

void AudioSystem::setDevice(std::unique_ptr<AudioDevice> device) {
  device_ = device ? std::move(device) : std::make_unique<SilentAudioDevice>();
}

AudioSystem::VoiceHandle AudioSystem::start(AudioVoice voice) {
  AudioVoice* slot = nullptr;
  for (AudioVoice& v : voices_) {
    if (!v.active) {
      slot = &v;
      break;
    }
  }
  if (!slot) {
    for (AudioVoice& v : voices_) {
      // Paused voices can be taken too. On equal start times the lower slot wins.
      if (!v.loop && (!slot || v.startRealTime < slot->startRealTime)) slot = &v;
    }
    if (!slot) {
      if (!warnedFull_) {
        Log::warning("Audio: all " + std::to_string(kMaxVoices) +
                     " voices are looping; new sounds are dropped");
        warnedFull_ = true;
      }
      return {};
    }
    // Goes through the normal release so that old handles miss and a temporary owner is destroyed
    // with its sound.
    releaseVoice(*slot);
  }
  // The incoming voice carries its own generation, normally 0. If the slot were at 4, copying that
  // over would let long-stale handles match again, so 4 is put back.
  const uint32_t generation = slot->generation;
  *slot = std::move(voice);
  slot->generation = generation;
  slot->active = true;
  return {static_cast<int32_t>(slot - voices_.data()), generation};
}

bool AudioSystem::startedAt(const AudioClip& clip, double realTime) const {
  return std::any_of(voices_.begin(), voices_.end(), [&](const AudioVoice& v) {
    // Exact comparison works because sources store the engine's real time unchanged as the start
    // time.
    return v.active && v.clip.get() == &clip && v.startRealTime == realTime;
  });
}

AudioVoice* AudioSystem::find(VoiceHandle handle) {
  if (handle.index < 0 || handle.index >= static_cast<int32_t>(voices_.size())) return nullptr;
  AudioVoice& v = voices_[static_cast<size_t>(handle.index)];
  return v.active && v.generation == handle.generation ? &v : nullptr;
}

const AudioVoice* AudioSystem::find(VoiceHandle handle) const {
  return const_cast<AudioSystem*>(this)->find(handle);
}

void AudioSystem::release(VoiceHandle handle) {
  if (AudioVoice* v = find(handle)) releaseVoice(*v);
}

void AudioSystem::releaseVoice(AudioVoice& v) {
  if (!v.active) return;
  const bool destroyOwner = v.destroyOwnerWhenDone;
  AudioSource* owner = v.owner.get();
  // The slot is cleared before the owner is destroyed, so a stop() caused by the destruction finds
  // this voice inactive. The flag and owner are copied first for that reason.
  v.active = false;
  v.clip.reset();
  v.owner = nullptr;
  v.destroyOwnerWhenDone = false;
  ++v.generation;
  if (destroyOwner && owner) owner->engine().destroy(owner->object());
}

int AudioSystem::audibleCount(double realTime) const {
  int n = 0;
  for (const AudioVoice& v : voices_) n += v.audibleAt(realTime) ? 1 : 0;
  return n;
}

void AudioSystem::holdForCover(bool held, double now) {
  held_ = held;
  for (AudioVoice& v : voices_) {
    if (!v.active) continue;
    if (held && !v.paused) {
      v.reanchor(now);
      v.paused = true;
      // Marks voices paused here, so that lifting the cover does not resume those a source had
      // paused itself.
      v.heldByCover = true;
    } else if (!held && v.heldByCover) {
      v.heldByCover = false;
      v.paused = false;
      v.anchorRealTime = now;
    }
  }
}

void AudioSystem::onFrameLate(Engine& engine) {
  const double now = engine.time().realTime;
  // Held again every covered frame, so sounds started under the cover wait too.
  if (engine.covered() || held_) holdForCover(engine.covered(), now);
  for (AudioVoice& v : voices_) {
    if (!v.active) continue;
    const AudioSource* source = v.owner.get();
    // Runs after the hold, so a held voice is judged by its frozen position. A voice whose source
    // no longer exists is freed as well.
    if (!source || v.finishedAt(now)) {
      releaseVoice(v);
      continue;
    }
    const float group = source->music ? musicVolume : effectsVolume;
    // A source at 0.5 with a one-shot scale of 0.8 and a group volume of 0.5 gives 0.2.
    v.volume = source->mute ? 0.0f : std::max(0.0f, source->volume) * v.volumeScale * group;
    v.spatialBlend = source->spatialBlend;
    v.minDistance = source->minDistance;
    v.maxDistance = source->maxDistance;
    v.position = source->transform().position();
  }
  // Without a main camera the listener keeps its last pose.
  if (const Camera* camera = Camera::main(engine)) {
    listener_.position = camera->transform().position();
    listener_.right = camera->transform().right();
  }
  // Muting only zeroes the master gain; the voices' clocks run on, so sounds are further along
  // when it is lifted.
  device_->update({voices_, listener_, now, muted ? 0.0f : masterVolume});
}

}  // namespace rh
