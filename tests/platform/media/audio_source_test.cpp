// Audio sources: real-time playback clocks, loops, pitch, one-shots, pause, temporary sources
// and the voice pool.

#include "platform/media/audio_source.h"

#include <gtest/gtest.h>

#include "media_test_support.h"
#include "platform/engine/engine.h"

namespace rh::media_test {
namespace {

// Checks audio sources against the engine's clock, using silent clips because only their length
// matters here. A test usually makes a source, starts it with play or playOneShot, moves the clock
// with advance or engine.frame, and then reads isPlaying and time. Checks around the end of a clip
// sit a few hundredths of a second to either side, so they don't depend on the exact frame. The
// last tests look beneath the sources at the voice pool they share in AudioSystem and at what the
// device receives.
class AudioSourceTest : public MediaTest {
 protected:
  // The engine's object owns the source, so the returned reference must not be used after that
  // object has been destroyed.
  AudioSource& makeSource(float clipLength = 1.0f, const char* name = "Speaker") {
    auto* s = engine.createObject(name).addComponent<AudioSource>();
    s->clip = AudioClip::silent("test clip", clipLength);
    return *s;
  }
};

TEST_F(AudioSourceTest, StopsAfterTheClipLengthOfRealTimeAndNotBefore) {
  AudioSource& s = makeSource(1.0f);
  EXPECT_FALSE(s.isPlaying());
  s.play();
  EXPECT_TRUE(s.isPlaying());
  advance(0.95);
  EXPECT_TRUE(s.isPlaying());
  EXPECT_NEAR(s.time(), 0.95f, 1e-3f);
  advance(0.10);
  EXPECT_FALSE(s.isPlaying());
  // At 1.05 s the clip is over, and time falls back to 0 instead of staying at the clip's length.
  EXPECT_EQ(s.time(), 0.0f);
  // Playing again starts over.
  s.play();
  advance(0.5);
  EXPECT_TRUE(s.isPlaying());
  EXPECT_NEAR(s.time(), 0.5f, 1e-3f);
}

TEST_F(AudioSourceTest, LoopsKeepPlayingAndWrapTheirTime) {
  AudioSource& s = makeSource(1.0f);
  s.setLoop(true);
  s.play();
  advance(5.25);
  EXPECT_TRUE(s.isPlaying());
  // 5.25 s is five full rounds and 0.25 s of the sixth.
  EXPECT_NEAR(s.time(), 0.25f, 1e-3f);
  // Leaving the loop lets the current round finish.
  s.setLoop(false);
  // The end is counted from the current round: 0.25 + 0.70 = 0.95 still plays and 1.05 does not.
  // Counted from play(), the 5.25 s already elapsed would end the clip at once.
  advance(0.70);
  EXPECT_TRUE(s.isPlaying());
  advance(0.10);
  EXPECT_FALSE(s.isPlaying());
}

// The expected time is for a 1 s clip and equals 1 / |pitch|, so -2 gives 0.5 s, just as 2 does.
struct PitchCase {
  float pitch;
  double expectedSeconds;
};

class AudioPitchTest : public AudioSourceTest, public ::testing::WithParamInterface<PitchCase> {};

TEST_P(AudioPitchTest, ClipLastsLengthOverAbsolutePitch) {
  AudioSource& s = makeSource(1.0f);
  s.setPitch(GetParam().pitch);
  s.play();
  // The clip is checked 0.04 s before and 0.04 s after its expected end, for example at 0.46 s and
  // 0.54 s for a pitch of 2.
  advance(GetParam().expectedSeconds - 0.04);
  EXPECT_TRUE(s.isPlaying());
  advance(0.08);
  EXPECT_FALSE(s.isPlaying());
}

INSTANTIATE_TEST_SUITE_P(Pitches, AudioPitchTest,
                         ::testing::Values(PitchCase{1.0f, 1.0}, PitchCase{2.0f, 0.5},
                                           PitchCase{0.5f, 2.0}, PitchCase{-2.0f, 0.5}));

TEST_F(AudioSourceTest, ChangingPitchMidwayKeepsThePositionAndChangesThePace) {
  AudioSource& s = makeSource(1.0f);
  s.play();
  advance(0.5);
  s.setPitch(2.0f);
  // The position reached so far must be kept when the pitch changes. Scaling all elapsed time by
  // the new pitch would give 1.0 here and end the clip.
  EXPECT_NEAR(s.time(), 0.5f, 1e-3f);
  advance(0.2);  // 0.4 s of clip at double speed
  EXPECT_TRUE(s.isPlaying());
  EXPECT_NEAR(s.time(), 0.9f, 1e-3f);
  advance(0.1);
  EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioSourceTest, PitchZeroHoldsAndNonFinitePitchIsRefused) {
  AudioSource& s = makeSource(1.0f);
  s.setPitch(0.0f);
  s.play();
  advance(3.0);
  // At pitch 0 the clip never moves on, so it counts as playing however long the wait, with its
  // time still at 0.
  EXPECT_TRUE(s.isPlaying());
  EXPECT_EQ(s.time(), 0.0f);
  s.setPitch(std::nanf(""));
  // The refused NaN leaves the earlier pitch of 0 in force.
  EXPECT_EQ(s.pitch(), 0.0f);
  EXPECT_TRUE(log->containsSubstring("pitch must be a finite number"));
}

TEST_F(AudioSourceTest, OneShotsCountAsPlayingAndDoNotInterruptTheMainClip) {
  AudioSource& s = makeSource(1.0f);
  // The long one-shot runs from 0 to 2 s, the main clip from 0 to 1 s and the short one-shot from
  // 0.5 to 0.7 s. At 1.1 s only the long one is left, and at 2.05 s nothing is.
  s.playOneShot(AudioClip::silent("long", 2.0f), 0.5f);
  EXPECT_TRUE(s.isPlaying()) << "a one-shot alone counts";
  s.play();
  advance(0.5);
  s.playOneShot(AudioClip::silent("short", 0.2f));
  advance(0.6);  // main clip ends at 1.0
  EXPECT_TRUE(s.isPlaying()) << "the 2 s one-shot is still going";
  EXPECT_EQ(s.time(), 0.0f) << "the main clip has finished";
  advance(0.95);
  EXPECT_FALSE(s.isPlaying());
  // stop() ends one-shots too.
  s.playOneShot(AudioClip::silent("again", 2.0f));
  s.stop();
  EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioSourceTest, PauseHoldsEveryClipAndUnpauseResumes) {
  AudioSource& s = makeSource(1.0f);
  s.play();
  s.playOneShot(AudioClip::silent("shot", 1.0f));
  advance(0.4);
  s.pause();
  // isPlaying is false during a pause as it is after an end, so isPaused is what tells the two
  // apart.
  EXPECT_FALSE(s.isPlaying());
  EXPECT_TRUE(s.isPaused());
  advance(5.0);
  EXPECT_NEAR(s.time(), 0.4f, 1e-3f);
  s.unpause();
  EXPECT_TRUE(s.isPlaying());
  // The 5 s of pause don't count: 0.4 + 0.55 = 0.95 s of the clip has played here, and 1.05 s
  // after the next step.
  advance(0.55);
  EXPECT_TRUE(s.isPlaying());
  advance(0.1);
  EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioSourceTest, KeepsRealTimeWhileTheGameIsPaused) {
  AudioSource& s = makeSource(1.0f);
  engine.setTimeScale(0.0f);
  s.play();
  advance(0.9);
  EXPECT_TRUE(s.isPlaying());
  EXPECT_NEAR(s.time(), 0.9f, 1e-3f);
  advance(0.2);
  EXPECT_FALSE(s.isPlaying()) << "audio runs on real time, not game time";
  EXPECT_EQ(engine.time().gameTime, 0.0);
}

TEST_F(AudioSourceTest, PlayClipAtPointObjectCleansItselfUpEvenWhenPaused) {
  engine.setTimeScale(0.0f);
  AudioSource* s = AudioSource::playClipAtPoint(engine, AudioClip::silent("boom", 1.0f),
                                                glm::vec3(3, 0, 4), 0.7f);
  ASSERT_NE(s, nullptr);
  // The raw pointer s is no longer valid once the object is destroyed, while this reference can
  // still be tested. That is why only object is looked at after the last advance.
  ObjectRef object = s->object();
  EXPECT_EQ(object->transform().position(), glm::vec3(3, 0, 4));
  EXPECT_EQ(s->volume, 0.7f);
  EXPECT_EQ(s->spatialBlend, 1.0f);
  advance(0.9);
  EXPECT_TRUE(object);
  EXPECT_TRUE(s->isPlaying());
  advance(0.2);
  EXPECT_FALSE(object) << "destroyed once the clip has played out";

  EXPECT_EQ(AudioSource::playClipAtPoint(engine, nullptr, glm::vec3(0)), nullptr);
  EXPECT_TRUE(log->containsSubstring("without a clip"));
  // The first call's object is already gone, so anything found here would have been left behind by
  // the refused call.
  EXPECT_EQ(engine.find("One shot audio"), nullptr);
}

TEST_F(AudioSourceTest, PlayNeedsAClipAndALiveSource) {
  // This source is made by hand because makeSource would give it a clip.
  AudioSource& s = *engine.createObject("Mute").addComponent<AudioSource>();
  s.play();
  EXPECT_FALSE(s.isPlaying());
  EXPECT_TRUE(log->containsSubstring("play() without a clip"));

  s.clip = AudioClip::silent("x", 1.0f);
  s.setEnabled(false);
  s.play();
  EXPECT_FALSE(s.isPlaying());
  EXPECT_TRUE(log->containsSubstring("the source is disabled"));
}

TEST_F(AudioSourceTest, DisablingStopsAndPlayOnEnableRestarts) {
  // The object starts inactive so that the clip and playOnEnable are in place before the source is
  // first enabled.
  SceneObject& o = inactiveObject("Radio");
  auto* s = o.addComponent<AudioSource>();
  s->clip = AudioClip::silent("song", 10.0f);
  s->playOnEnable = true;
  EXPECT_FALSE(s->isPlaying());
  o.setActive(true);
  EXPECT_TRUE(s->isPlaying());
  advance(2.0);
  o.setActive(false);
  EXPECT_FALSE(s->isPlaying());
  o.setActive(true);
  EXPECT_NEAR(s->time(), 0.0f, 1e-6f) << "enabled again: from the start";
}

TEST_F(AudioSourceTest, DestroyedSourceStopsAndFreesItsVoices) {
  AudioSource& s = makeSource(5.0f);
  s.play();
  s.playOneShot(AudioClip::silent("shot", 5.0f));
  AudioSystem& audio = AudioSystem::of(engine);
  // The main clip and the one-shot each take a voice of their own.
  EXPECT_EQ(audio.audibleCount(engine.time().realTime), 2);
  engine.destroy(s.object());
  // The frame lets the destruction take effect before the voices are counted. From here on, s must
  // not be used.
  engine.frame(0.01);
  EXPECT_EQ(audio.audibleCount(engine.time().realTime), 0);
}

TEST_F(AudioSourceTest, FullPoolStealsTheOldestVoiceAndRefusesWhenAllLoop) {
  std::vector<AudioSource*> sources;
  // The loop makes one source more than there are voices, so the last play() has to steal. The
  // frame after each start gives every voice its own start time, which makes "oldest" unambiguous.
  for (int i = 0; i <= AudioSystem::kMaxVoices; ++i) {
    sources.push_back(&makeSource(10.0f));
    sources.back()->play();
    engine.frame(0.01);
  }
  EXPECT_FALSE(sources.front()->isPlaying()) << "the oldest voice was taken";
  for (size_t i = 1; i < sources.size(); ++i) EXPECT_TRUE(sources[i]->isPlaying()) << i;

  // The first source lost its voice above, so it takes the oldest one not yet looping, which
  // belongs to the second source. That one then takes the third's, and so on. When the last
  // source's turn comes, its own voice is gone and all the others loop.
  for (AudioSource* s : sources) {
    s->setLoop(true);
    s->play();
  }
  EXPECT_FALSE(sources.back()->isPlaying()) << "no voice is free and loops are never stolen";
  EXPECT_TRUE(log->containsSubstring("voices are looping"));
}

TEST_F(AudioSourceTest, DeviceGetsTheVoicesWithSourceVolumeAndPosition) {
  AudioSource& s = makeSource(1.0f);
  s.spatialBlend = 1.0f;
  s.play();
  // Volume and position change after play() and must still reach the voice, so they have to be
  // passed on during the frame and not just at the start.
  s.volume = 0.25f;
  s.transform().setPosition(glm::vec3(1, 2, 3));
  engine.frame(0.01);
  AudioSystem& audio = AudioSystem::of(engine);
  auto* device = dynamic_cast<SilentAudioDevice*>(&audio.device());
  ASSERT_NE(device, nullptr);
  EXPECT_EQ(device->updateCount(), 1u);
  EXPECT_EQ(device->lastAudibleVoiceCount(), 1);
  const AudioVoice* voice = nullptr;
  for (const AudioVoice& v : audio.voices()) {
    // Only one source is playing, so at most one voice is active and it must be this one.
    if (v.active) voice = &v;
  }
  ASSERT_NE(voice, nullptr);
  EXPECT_EQ(voice->volume, 0.25f);
  EXPECT_EQ(voice->position, glm::vec3(1, 2, 3));
  EXPECT_EQ(voice->spatialBlend, 1.0f);
  // With the earlier frame this makes 1.01 s, just past the end of the 1 s clip.
  advance(1.0);
  EXPECT_EQ(device->lastAudibleVoiceCount(), 0);
}

}  // namespace
}  // namespace rh::media_test
