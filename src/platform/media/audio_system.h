#pragma once
// The engine's audio: a fixed pool of voices (no allocation while playing), kept in step with
// their sources once per frame and handed to an output device. Voice clocks run on real time;
// see audio_voice.h.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/engine/engine_system.h"
#include "platform/media/audio_device.h"

namespace rh {

class AudioClip;
class Engine;

class AudioSystem : public EngineSystem {
 public:
  static constexpr int kMaxVoices = 64;

  struct VoiceHandle {
    int32_t index = -1;
    uint32_t generation = 0;
  };

  explicit AudioSystem(std::unique_ptr<AudioDevice> device = nullptr);  // null: silent device
  // The engine's audio system, added with a silent device on first use. A host that wants a
  // real device adds its own system (or calls setDevice) before the game starts playing sounds.
  // Do not call it for the first time from inside another system's hook.
  static AudioSystem& of(Engine& engine);

  AudioDevice& device() { return *device_; }
  void setDevice(std::unique_ptr<AudioDevice> device);
  float masterVolume = 1.0f;
  // Every source is music or an effect (AudioSource::music); each group has its own volume
  // under the master one. Muted, nothing is heard whatever the volumes.
  float effectsVolume = 1.0f;
  float musicVolume = 1.0f;
  bool muted = false;

  // Takes a free voice (or steals the oldest non-looping one when all are busy) and fills it
  // with `voice`. An invalid handle when every voice is a loop.
  VoiceHandle start(AudioVoice voice);
  AudioVoice* find(VoiceHandle handle);
  const AudioVoice* find(VoiceHandle handle) const;
  void release(VoiceHandle handle);

  std::span<AudioVoice> voices() { return voices_; }
  std::span<const AudioVoice> voices() const { return voices_; }
  int audibleCount(double realTime) const;
  // Whether a voice of `clip` was started at `realTime` (the frame's real time: started during
  // this frame) and is still held: lets a general sound stay quiet when a specific one just
  // played the same clip.
  bool startedAt(const AudioClip& clip, double realTime) const;
  const AudioListenerPose& listener() const { return listener_; }

  // Follows sources (volume, placement), frees finished voices, moves the listener to the main
  // camera and feeds the device.
  // Holds every sound while the engine is covered (see Engine::setCovered), sounds started
  // meanwhile too, and lets them go on from where they were once it is not.
  void onFrameLate(Engine& engine) override;
  bool holdingForCover() const { return held_; }

 private:
  void releaseVoice(AudioVoice& voice);
  void holdForCover(bool held, double now);

  std::vector<AudioVoice> voices_;
  std::unique_ptr<AudioDevice> device_;
  AudioListenerPose listener_;
  bool warnedFull_ = false;
  bool held_ = false;
};

}  // namespace rh
