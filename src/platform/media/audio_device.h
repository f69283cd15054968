#pragma once
// The output side of the audio system. Once per frame the system hands the device the whole
// voice pool; a real device copies what it needs for its mixing thread (see audio_mixer.h),
// the silent one only counts. The window layer provides a device for the sound card.

#include <cstdint>
#include <span>

#include "platform/media/audio_voice.h"

namespace rh {

struct AudioMix {
  std::span<const AudioVoice> voices;  // inactive entries are skipped by mixers
  AudioListenerPose listener;
  double realTime = 0.0;  // the time the voices' clocks are read at
  float masterVolume = 1.0f;
};

class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  virtual const char* name() const = 0;
  // Called from the main thread at the end of each frame's late phase. Must not allocate.
  virtual void update(const AudioMix& mix) = 0;
};

// The headless device: plays nothing, remembers what it was given (tests and tools).
class SilentAudioDevice : public AudioDevice {
 public:
  const char* name() const override { return "silent"; }
  void update(const AudioMix& mix) override {
    ++updateCount_;
    audible_ = 0;
    for (const AudioVoice& v : mix.voices) audible_ += v.audibleAt(mix.realTime) ? 1 : 0;
  }
  uint64_t updateCount() const { return updateCount_; }
  int lastAudibleVoiceCount() const { return audible_; }

 private:
  uint64_t updateCount_ = 0;
  int audible_ = 0;
};

}  // namespace rh
