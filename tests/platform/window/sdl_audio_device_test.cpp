// The sound card device: what its audio thread mixes from the voices handed over each frame.
// SDL's "disk" audio driver stands in for a sound card: it runs the real audio thread and writes
// what the callback produced to a file.

#include "platform/window/sdl_audio_device.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "platform/log/log.h"
#include "platform/media/audio_clip.h"

namespace rh {
namespace {

std::shared_ptr<AudioClip> tone(float seconds) {
  const int rate = 22050;
  std::vector<float> samples(static_cast<size_t>(seconds * rate));
  for (size_t i = 0; i < samples.size(); ++i) {
    samples[i] = 0.5f * std::sin(2.0f * 3.14159265f * 440.0f * static_cast<float>(i) / rate);
  }
  return AudioClip::fromSamples("tone", std::move(samples), 1, rate);
}

AudioVoice voiceOf(std::shared_ptr<AudioClip> clip, double startTime, bool loop = false) {
  AudioVoice v;
  v.clip = std::move(clip);
  v.active = true;
  v.loop = loop;
  v.anchorRealTime = startTime;
  return v;
}

float peak(const std::vector<float>& samples) {
  float p = 0.0f;
  for (float s : samples) p = std::max(p, std::abs(s));
  return p;
}

// Mixing driven by the test itself, with no audio thread.
class SdlAudioMixing : public ::testing::Test {
 protected:
  std::vector<float> mix(int frames) {
    std::vector<float> out(static_cast<size_t>(frames * device_->channels()), 1.0f);
    device_->fill(out.data(), frames);
    return out;
  }

  std::unique_ptr<SdlAudioDevice> device_ = SdlAudioDevice::withoutOutput(48000, 2);
};

class SdlAudioOutput : public ::testing::Test {
 protected:
  void SetUp() override {
    file_ = std::filesystem::temp_directory_path() /
            ("razehold-audio-" + std::to_string(::getpid()) + ".raw");
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "disk");
    setenv("SDL_DISKAUDIOFILE", file_.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "5", 1);
    std::string error;
    device_ = SdlAudioDevice::open(error);
    ASSERT_NE(device_, nullptr) << error;
  }
  void TearDown() override {
    device_.reset();
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    std::filesystem::remove(file_);
  }

  ScopedLogCapture log_;
  std::filesystem::path file_;
  std::unique_ptr<SdlAudioDevice> device_;
};

TEST_F(SdlAudioMixing, SilentUntilTheFirstFrameThenPlaysTheVoicesHandedOver) {
  EXPECT_EQ(peak(mix(512)), 0.0f) << "nothing handed over yet";
  std::array<AudioVoice, 2> voices{voiceOf(tone(1.0f), 0.0), AudioVoice{}};
  device_->update({voices, {}, 0.0, 1.0f});
  EXPECT_GT(peak(mix(512)), 0.3f);
  // The frame after the voice was released: silence.
  voices[0] = AudioVoice{};
  device_->update({voices, {}, 0.02, 1.0f});
  EXPECT_EQ(peak(mix(512)), 0.0f);
}

TEST_F(SdlAudioMixing, ItsClockRunsOnBetweenFramesAndFollowsAFarJump) {
  std::array<AudioVoice, 1> voices{voiceOf(tone(0.05f), 0.0)};
  device_->update({voices, {}, 0.0, 1.0f});
  // 0.05 s of tone at 48 kHz is 2400 frames: the buffer after that is silent although no new
  // frame came, because the device's own clock moved on.
  const int buffer = 1024;
  float loud = 0.0f;
  for (int i = 0; i < 3; ++i) loud = std::max(loud, peak(mix(buffer)));
  EXPECT_GT(loud, 0.3f);
  EXPECT_EQ(peak(mix(buffer)), 0.0f);
  // A new frame far ahead (a stall): the device jumps to the game's clock; a voice started
  // there plays at once.
  voices[0] = voiceOf(tone(0.5f), 10.0);
  device_->update({voices, {}, 10.0, 1.0f});
  EXPECT_GT(peak(mix(buffer)), 0.3f);
}

TEST_F(SdlAudioOutput, TheAudioThreadWritesTheMixToTheDevice) {
  std::array<AudioVoice, 1> voices{voiceOf(tone(1.0f), 0.0, true)};
  device_->update({voices, {}, 0.0, 0.5f});
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  device_.reset();  // closes the device, flushing the file
  std::ifstream in(file_, std::ios::binary);
  std::vector<float> written;
  float s = 0.0f;
  while (in.read(reinterpret_cast<char*>(&s), sizeof s)) written.push_back(s);
  ASSERT_GT(written.size(), 1024u) << "the audio thread ran";
  EXPECT_GT(peak(written), 0.2f);
  EXPECT_LE(peak(written), 0.26f) << "master volume 0.5 of a 0.5 tone";
}

}  // namespace
}  // namespace rh
