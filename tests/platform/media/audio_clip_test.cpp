// Audio clips: the built-in generated sounds, name matching, the silent fallback, and the mixer.

#include "platform/media/audio_clip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/log/log.h"
#include "platform/media/audio_mixer.h"
#include "platform/media/clip_synthesis.h"

namespace rh {
namespace {

// Checks the generated clips, the lookup of recipes by name, the silent fallback and the mixer.
// The clip tests hold what makeNamed builds against the recipe that findClipRecipe returns for the
// same name. The mixer tests send a constant tone through mixVoices and compare the output with
// gains worked out by hand. peakOf turns a buffer into its largest magnitude, so a result of
// exactly 0 means silence; an empty buffer gives 0 as well.
float peakOf(const std::vector<float>& samples) {
  float peak = 0.0f;
  for (float s : samples) peak = std::max(peak, std::abs(s));
  return peak;
}

TEST(AudioClipTest, EveryBuiltInClipIsAudibleBoundedAndAsLongAsItsRecipe) {
  const std::vector<std::string> names = builtInClipNames();
  for (const char* wanted : {"shot", "glass", "wood", "metal", "click", "success", "failure",
                             "pain", "explosion", "footstep"}) {
    EXPECT_NE(std::find(names.begin(), names.end(), wanted), names.end()) << wanted;
  }
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    ScopedLogCapture log;
    auto clip = AudioClip::makeNamed(name);
    ASSERT_NE(clip, nullptr);
    const ClipRecipe* recipe = findClipRecipe(name);
    ASSERT_NE(recipe, nullptr);
    // A length rounded to whole frames can differ from the recipe by up to half a frame, so one
    // sample period is allowed.
    EXPECT_NEAR(clip->length, recipe->length, 1.0f / clip->sampleRate);
    EXPECT_EQ(clip->frameCount(), static_cast<int>(std::lround(recipe->length * clip->sampleRate)));
    const float peak = peakOf(clip->samples);
    EXPECT_GT(peak, 0.5f);
    EXPECT_LE(peak, 1.0f);
    // Starts and ends quietly, without a click.
    EXPECT_LT(std::abs(clip->samples.front()), 0.05f);
    EXPECT_LT(std::abs(clip->samples.back()), 0.05f);
    EXPECT_TRUE(log->entries().empty());
  }
  // Deterministic: the same recipe makes the same samples.
  EXPECT_EQ(synthesizeClip(*findClipRecipe("glass"), 8000),
            synthesizeClip(*findClipRecipe("glass"), 8000));
  // Without this check, a synthesizer that ignored its recipe would pass the comparison above.
  EXPECT_NE(synthesizeClip(*findClipRecipe("glass"), 8000),
            synthesizeClip(*findClipRecipe("wood"), 8000));
}

TEST(AudioClipTest, NamesMatchWithoutCaseFolderOrExtensionAndByNumberedVariants) {
  struct Case {
    const char* name;
    const char* recipe;  // null: no match
  };
  // Folder, extension and case are ignored, so "Sounds/Glass_02.wav" is looked up as "glass_02". A
  // digit, underscore or hyphen may follow the recipe name, but a further letter may not: "shotx"
  // is no "shot". "shotgun_blast" must reach "shotgun", not the shorter "shot", and "audio/.wav"
  // has nothing left to match.
  const Case cases[] = {
      {"Glass", "glass"},     {"Sounds/Glass_02.wav", "glass"},
      {"shotgun", "shotgun"}, {"shotgun_blast", "shotgun"},
      {"shot2", "shot"},      {"Footstep-left", "footstep"},
      {"shotx", nullptr},     {"glassy", nullptr},
      {"", nullptr},          {"audio/.wav", nullptr},
  };
  for (const Case& c : cases) {
    const ClipRecipe* r = findClipRecipe(c.name);
    if (c.recipe) {
      ASSERT_NE(r, nullptr) << c.name;
      EXPECT_STREQ(r->name, c.recipe) << c.name;
    } else {
      EXPECT_EQ(r, nullptr) << c.name;
    }
  }
}

TEST(AudioClipTest, UnknownNameGivesOneSecondOfSilenceAndWarnsOnce) {
  // Warnings are once per run, so each repetition of this test needs a name of its own.
  static int run = 0;
  const std::string name = "no_such_sound_" + std::to_string(++run);
  ScopedLogCapture log;
  auto a = AudioClip::makeNamed(name);
  auto b = AudioClip::makeNamed(name);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->name(), name);
  EXPECT_EQ(a->length, 1.0f);
  // The clip has a length but no samples, so sampleAt must answer 0 without reading the empty
  // buffer.
  EXPECT_TRUE(a->samples.empty());
  EXPECT_EQ(a->sampleAt(0, 0.5), 0.0f);
  // Both makeNamed calls fail on the same name, yet one warning is expected. The size check below
  // rules out a second message with other wording.
  EXPECT_EQ(log->count("Audio clip \"" + name + "\" not found; using 1 s of silence"), 1);
  EXPECT_EQ(log->entries().size(), 1u);
}

TEST(AudioClipTest, FromSamplesDerivesTheLengthAndRejectsBadShapes) {
  // The samples are interleaved: 8000 values over 2 channels make 4000 frames, which last 1 s at
  // 4000 frames per second.
  auto clip = AudioClip::fromSamples("stereo", std::vector<float>(8000, 0.5f), 2, 4000);
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->frameCount(), 4000);
  EXPECT_FLOAT_EQ(clip->length, 1.0f);
  EXPECT_FLOAT_EQ(clip->sampleAt(1, 0.25), 0.5f);
  EXPECT_EQ(clip->sampleAt(2, 0.25), 0.0f) << "no third channel";
  EXPECT_EQ(clip->sampleAt(0, 1.5), 0.0f) << "past the end";

  ScopedLogCapture log;
  // Three samples do not divide into two channels, and a rate or channel count of zero leaves no
  // length to derive. Each refusal returns null and logs one entry, hence three in total.
  EXPECT_EQ(AudioClip::fromSamples("odd", std::vector<float>(3), 2, 4000), nullptr);
  EXPECT_EQ(AudioClip::fromSamples("norate", std::vector<float>(4), 1, 0), nullptr);
  EXPECT_EQ(AudioClip::fromSamples("nochannels", std::vector<float>(4), 0, 100), nullptr);
  EXPECT_EQ(log->entries().size(), 3u);
}

class MixerTest : public ::testing::Test {
 protected:
  // The clip is 1 s of constant 0.5, so an expected output is simply 0.5 times the gains,
  // whichever frame is looked at. Tests change voice before calling mix, and the voice keeps its
  // default start time.
  MixerTest() {
    tone = AudioClip::fromSamples("tone", std::vector<float>(1000, 0.5f), 1, 1000);
    voice.clip = tone;
    voice.active = true;
  }
  std::vector<float> mix(int channels, double at = 0.0) {
    // The buffer starts out full of 9 so that mixVoices has to overwrite it. Samples that were
    // left alone or added to would show up in the silence and level checks.
    std::vector<float> out(static_cast<size_t>(100 * channels), 9.0f);
    // The span refers to the fixture's own voice, so a change made between two calls to mix takes
    // effect in the second.
    AudioMix m{std::span<const AudioVoice>(&voice, 1), listener, at, 1.0f};
    mixVoices(m, out.data(), 100, channels, 1000);
    return out;
  }
  std::shared_ptr<AudioClip> tone;
  AudioVoice voice;
  AudioListenerPose listener;
};

TEST_F(MixerTest, FlatVoiceIsCentredAndScaledByVolume) {
  voice.volume = 0.5f;
  const std::vector<float> out = mix(2);
  EXPECT_NEAR(out[0], 0.25f, 1e-4f);
  EXPECT_NEAR(out[1], 0.25f, 1e-4f);
  // Index 199 is the right-hand sample of the last of the 100 stereo frames, so the level must
  // hold to the end of the buffer.
  EXPECT_NEAR(out[199], 0.25f, 1e-4f);
}

TEST_F(MixerTest, FinishedPausedAndInactiveVoicesAreSilent) {
  voice.paused = true;
  EXPECT_EQ(peakOf(mix(2)), 0.0f);
  voice.paused = false;
  EXPECT_EQ(peakOf(mix(2, 2.0)), 0.0f) << "a 1 s clip has ended at 2 s";
  voice.loop = true;
  EXPECT_GT(peakOf(mix(2, 2.0)), 0.0f) << "unless it loops";
  voice.active = false;
  EXPECT_EQ(peakOf(mix(2)), 0.0f);
}

TEST_F(MixerTest, ClipEndStopsMixingMidBuffer) {
  const std::vector<float> out = mix(1, 0.95);  // 50 ms left of the clip, 100 ms of buffer
  // Frame 10 falls at 0.96 s, inside the clip, and frame 60 at 1.01 s, past its end. The rest of
  // the buffer must be set to 0, not left at its old value.
  EXPECT_NEAR(out[10], 0.5f, 1e-4f);
  EXPECT_EQ(out[60], 0.0f);
}

TEST_F(MixerTest, PositionedVoicePansTowardsItsSideAndFadesWithDistance) {
  voice.spatialBlend = 1.0f;
  voice.position = glm::vec3(4, 0, 0);  // to the listener's right, 4 x minDistance away
  const std::vector<float> right = mix(2);
  EXPECT_NEAR(right[0], 0.0f, 1e-4f);
  // The tone of 0.5 fades to a quarter at four times minDistance, and a voice fully to one side
  // gains a factor of √2 there: 0.5 × 0.25 × 1.414 is about 0.177. The other side drops to 0.
  EXPECT_NEAR(right[1], 0.5f * 0.25f * std::sqrt(2.0f), 1e-4f);
  voice.position = glm::vec3(0, 0, 1000);  // beyond maxDistance
  EXPECT_EQ(peakOf(mix(2)), 0.0f);
}

// Shots and breaking props at full volume together add up past full scale: the mix bends them
// back smoothly instead of clipping, and leaves quiet mixes alone.
TEST_F(MixerTest, OverlappingLoudVoicesStayWithinFullScaleWithoutHardClipping) {
  const AudioVoice one = voice;
  std::vector<AudioVoice> voices(4, one);
  for (AudioVoice& v : voices) v.volume = 1.0f;  // four voices of 0.5: a sum of 2.0
  std::vector<float> out(200, 0.0f);
  mixVoices(AudioMix{voices, listener, 0.0, 1.0f}, out.data(), 100, 2, 1000);
  EXPECT_LE(peakOf(out), 1.0f);
  EXPECT_GT(peakOf(out), 0.95f) << "still loud";

  // Values up to 0.8 in magnitude must pass unchanged, and larger ones bend towards 1. Bounds are
  // signed, so for -3.0 the lowest is -1.0 and the highest -0.99.
  const struct {
    float in;
    float lowest, highest;
  } cases[] = {{0.0f, 0.0f, 0.0f},    {0.5f, 0.5f, 0.5f},  {-0.8f, -0.8f, -0.8f},
               {0.9f, 0.85f, 0.9f},   {1.5f, 0.98f, 1.0f}, {-3.0f, -1.0f, -0.99f},
               {100.0f, 0.999f, 1.0f}};
  for (const auto& c : cases) {
    const float y = limitSample(c.in);
    EXPECT_GE(y, c.lowest) << c.in;
    EXPECT_LE(y, c.highest) << c.in;
  }
  // Rising input never gives falling output (no folding back).
  float previous = limitSample(0.0f);
  // The steps of 0.01 run from the unchanged range into the bent one, so a drop where the two meet
  // would be caught. Equal neighbours are allowed, since the curve flattens near 1.
  for (float x = 0.01f; x < 4.0f; x += 0.01f) {
    const float y = limitSample(x);
    EXPECT_GE(y, previous) << x;
    previous = y;
  }
}

}  // namespace
}  // namespace rh
