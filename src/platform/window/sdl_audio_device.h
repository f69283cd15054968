#pragma once
// The sound card, through SDL's audio device: once per frame update() copies the voice pool
// into a buffer of its own (allocated once, at open), and SDL's audio thread mixes from that
// copy with the software mixer. The two threads share only that copy, under SDL's device lock.
//
// Timing: the copy carries the engine's real time at the frame; the audio thread moves it on by
// the samples it has written, and jumps to the engine's clock only when the two drift apart by
// more than a buffer's length, so sound stays seamless across frames of uneven length.

#include <SDL.h>

#include <array>
#include <memory>
#include <string>

#include "platform/media/audio_device.h"
#include "platform/media/audio_system.h"

namespace rh {

class SdlAudioDevice : public AudioDevice {
 public:
  static constexpr int kSampleRate = 48000;
  static constexpr int kBufferFrames = 1024;

  // Opens the default output (starting SDL's audio subsystem). Null with `error` when there is
  // no usable device; the caller keeps the silent one then.
  static std::unique_ptr<SdlAudioDevice> open(std::string& error);
  // A device with no sound card behind it: nothing calls fill() but its owner (tests, tools
  // that render sound to a file).
  static std::unique_ptr<SdlAudioDevice> withoutOutput(int sampleRate = kSampleRate,
                                                       int channels = 2);
  ~SdlAudioDevice() override;

  const char* name() const override { return "SDL audio"; }
  void update(const AudioMix& mix) override;

  int sampleRate() const { return sampleRate_; }
  int channels() const { return channels_; }
  // What the audio thread does for each buffer: mixes `frames` frames of the last update into
  // `out` and advances the device's clock. Public so it can be driven without a sound card.
  void fill(float* out, int frames);

 private:
  SdlAudioDevice() = default;
  static void callback(void* self, Uint8* stream, int bytes);

  SDL_AudioDeviceID device_ = 0;
  int sampleRate_ = kSampleRate;
  int channels_ = 2;
  bool subsystemStarted_ = false;
  // Shared with the audio thread; guarded by SDL_LockAudioDevice.
  std::array<AudioVoice, AudioSystem::kMaxVoices> voices_{};
  size_t voiceCount_ = 0;
  AudioListenerPose listener_;
  float masterVolume_ = 1.0f;
  double frameRealTime_ = 0.0;  // the engine's real time at the last update
  double mixTime_ = 0.0;        // the audio thread's position on the same clock
  bool haveMix_ = false;
};

}  // namespace rh
