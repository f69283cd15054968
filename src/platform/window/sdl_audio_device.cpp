/*
 * Runs a software mixer behind SDL's audio callback. open() starts the device, update() hands it
 * each new mix, and callback() turns SDL's byte buffer into a frame count for fill(), which mixes
 * the stored voices and moves the clock on. Until the first update() the output is silence.
 */
#include "platform/window/sdl_audio_device.h"

#include <algorithm>
#include <cmath>

#include "platform/media/audio_mixer.h"

namespace rh {

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::open(std::string& error) {
  std::unique_ptr<SdlAudioDevice> d(new SdlAudioDevice());
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = std::string("cannot start SDL audio: ") + SDL_GetError();
    return nullptr;
  }
  // Set only after a successful start, so that the destructor, which also runs on the early
  // returns, quits the subsystem exactly when it was started.
  d->subsystemStarted_ = true;
  SDL_AudioSpec want{};
  want.freq = kSampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = kBufferFrames;
  want.callback = &SdlAudioDevice::callback;
  want.userdata = d.get();
  SDL_AudioSpec have{};
  // SDL converts formats and channel counts we cannot take; the rate we follow ourselves.
  d->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (d->device_ == 0) {
    error = std::string("cannot open the sound output: ") + SDL_GetError();
    return nullptr;
  }
  d->sampleRate_ = have.freq > 0 ? have.freq : kSampleRate;
  d->channels_ = have.channels == 1 ? 1 : 2;
  // SDL opens devices paused, so the callback cannot run before the rate and channel count it
  // divides by are stored.
  SDL_PauseAudioDevice(d->device_, 0);
  return d;
}

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::withoutOutput(int sampleRate, int channels) {
  std::unique_ptr<SdlAudioDevice> d(new SdlAudioDevice());
  d->sampleRate_ = sampleRate > 0 ? sampleRate : kSampleRate;
  d->channels_ = channels == 1 ? 1 : 2;
  return d;
}

SdlAudioDevice::~SdlAudioDevice() {
  // Closing comes first: it ends the callbacks that use this object's members.
  if (device_) SDL_CloseAudioDevice(device_);
  if (subsystemStarted_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioDevice::update(const AudioMix& mix) {
  if (device_) SDL_LockAudioDevice(device_);
  // Copy-assigning keeps every slot's storage: no allocation, only clip reference counts move.
  voiceCount_ = std::min(mix.voices.size(), voices_.size());
  for (size_t i = 0; i < voiceCount_; ++i) {
    // A slot inactive on both sides is skipped; one that has just gone inactive is still copied,
    // or the mixer would go on seeing it as active.
    if (mix.voices[i].active || voices_[i].active) voices_[i] = mix.voices[i];
  }
  listener_ = mix.listener;
  masterVolume_ = mix.masterVolume;
  frameRealTime_ = mix.realTime;
  if (!haveMix_) mixTime_ = mix.realTime;
  haveMix_ = true;
  if (device_) SDL_UnlockAudioDevice(device_);
}

void SdlAudioDevice::fill(float* out, int frames) {
  const size_t samples = static_cast<size_t>(frames) * static_cast<size_t>(channels_);
  if (!haveMix_) {
    std::fill(out, out + samples, 0.0f);
    return;
  }
  // 1024 frames at 48000 Hz last about 0.021 s, so the clock jumps once the gap passes about 0.093
  // s.
  const double bufferSeconds = static_cast<double>(frames) / sampleRate_;
  // Keep to our own clock unless the game's has moved far from it (a stall, a long frame).
  if (std::abs(mixTime_ - frameRealTime_) > 2.0 * bufferSeconds + 0.05) mixTime_ = frameRealTime_;
  AudioMix mix;
  mix.voices = std::span<const AudioVoice>(voices_.data(), voiceCount_);
  mix.listener = listener_;
  mix.realTime = mixTime_;
  mix.masterVolume = masterVolume_;
  mixVoices(mix, out, frames, channels_, sampleRate_);
  for (size_t i = 0; i < samples; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
  mixTime_ += bufferSeconds;
}

void SdlAudioDevice::callback(void* self, Uint8* stream, int bytes) {
  auto* d = static_cast<SdlAudioDevice*>(self);
  // With two channels, 8192 bytes are 2048 floats, or 1024 frames.
  const int frames = bytes / static_cast<int>(sizeof(float)) / d->channels_;
  d->fill(reinterpret_cast<float*>(stream), frames);
}

}  // namespace rh
