// Clip players: busy for length / speed of game time, frozen at time scale 0, loops, speed
// changes, unknown names and automatic play.

#include "platform/media/clip_player.h"

#include <gtest/gtest.h>

#include "media_test_support.h"
#include "platform/media/audio_source.h"

namespace rh::media_test {
namespace {

// Checks clip players, which here are busy for a stretch of game time and then stop, wrap or hold.
// The fixture's player has a 1 s, a 2 s and a looping 0.5 s clip; tests start one, move the clock
// with advance and look at isPlaying and time. advance counts real seconds, which the engine's
// time scale turns into game time, so a clip that doesn't loop keeps its player busy for length /
// (|speed| × time scale).
class ClipPlayerTest : public MediaTest {
 protected:
  // No default clip is set, so nothing plays until a test asks for it. Only "idle" names a wrap
  // mode; the others follow the player's own.
  ClipPlayer& makePlayer() {
    auto* p = engine.createObject("Rifle").addComponent<ClipPlayer>();
    p->clips = {{"fire", 1.0f}, {"reload", 2.0f}, {"idle", 0.5f, 1.0f, ClipWrapMode::Loop}};
    return *p;
  }
};

// busyRealSeconds is worked out by hand: "reload" lasts 2 s, so at speed 4 and time scale 2 it
// takes 2 / (4 × 2) = 0.25 s. A speed of -1 takes as long as 1.
struct SpeedCase {
  const char* clip;
  float speed;
  float timeScale;
  double busyRealSeconds;
};

class ClipPlayerSpeedTest : public ClipPlayerTest,
                            public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(ClipPlayerSpeedTest, BusyForLengthOverSpeedOfGameTime) {
  const SpeedCase& c = GetParam();
  ClipPlayer& p = makePlayer();
  engine.setTimeScale(c.timeScale);
  ASSERT_TRUE(p.playAtSpeed(c.clip, c.speed));
  EXPECT_TRUE(p.isPlaying());
  EXPECT_TRUE(p.isPlaying(c.clip));
  advance(c.busyRealSeconds - 0.04);
  EXPECT_TRUE(p.isPlaying(c.clip));
  advance(0.08);
  EXPECT_FALSE(p.isPlaying());
  EXPECT_FALSE(p.isPlaying(c.clip));
}

INSTANTIATE_TEST_SUITE_P(
    Speeds, ClipPlayerSpeedTest,
    ::testing::Values(SpeedCase{"fire", 1.0f, 1.0f, 1.0}, SpeedCase{"fire", 2.0f, 1.0f, 0.5},
                      SpeedCase{"reload", 0.5f, 1.0f, 4.0}, SpeedCase{"reload", -1.0f, 1.0f, 2.0},
                      SpeedCase{"fire", 1.0f, 0.5f, 2.0}, SpeedCase{"reload", 4.0f, 2.0f, 0.25}));

TEST_F(ClipPlayerTest, StandsStillAtTimeScaleZeroWhileAudioKeepsGoing) {
  ClipPlayer& p = makePlayer();
  auto* sound = p.object().addComponent<AudioSource>();
  sound->clip = AudioClip::silent("bang", 1.0f);
  p.play("fire");
  sound->play();
  advance(0.3);
  engine.setTimeScale(0.0f);
  advance(5.0);
  EXPECT_TRUE(p.isPlaying("fire"));
  EXPECT_NEAR(p.time(), 0.3f, 1e-3f);
  EXPECT_FALSE(sound->isPlaying()) << "audio follows real time";
  engine.setTimeScale(1.0f);
  // The 5 s at time scale 0 add nothing, so the clip stands at 0.3 + 0.65 = 0.95 s here and passes
  // its end with the next step.
  advance(0.65);
  EXPECT_TRUE(p.isPlaying());
  advance(0.1);
  EXPECT_FALSE(p.isPlaying());
}

TEST_F(ClipPlayerTest, SpeedChangeMidClipKeepsThePlaceAndPersistsForTheClip) {
  ClipPlayer& p = makePlayer();
  p.play("reload");  // 2 s
  advance(1.0);
  p.setSpeed("reload", 2.0f);
  EXPECT_NEAR(p.time(), 1.0f, 1e-3f);
  // One second of the clip is left, which takes 0.5 s at speed 2: still busy after 0.45 s,
  // finished after 0.55 s.
  advance(0.45);
  EXPECT_TRUE(p.isPlaying());
  advance(0.1);
  EXPECT_FALSE(p.isPlaying());
  EXPECT_EQ(p.speed("reload"), 2.0f);
  p.play("reload");
  // The whole 2 s clip now takes 1 s. Had the speed gone back to 1, it would still be busy at this
  // point.
  advance(1.05);
  EXPECT_FALSE(p.isPlaying()) << "played at its new speed of 2";
}

TEST_F(ClipPlayerTest, LoopingClipsWrapAndOnlyStopWhenAsked) {
  ClipPlayer& p = makePlayer();
  p.play("idle");
  advance(3.1);
  EXPECT_TRUE(p.isPlaying("idle"));
  EXPECT_NEAR(p.time(), 0.1f, 1e-3f);
  // time wraps at each round but normalizedTime keeps counting: 3.1 / 0.5 = 6.2, six full rounds
  // and a fifth of the next.
  EXPECT_NEAR(p.normalizedTime(), 6.2f, 1e-3f);
  // The player's wrap mode covers clips that leave it at Default.
  p.wrapMode = ClipWrapMode::Loop;
  p.play("fire");
  advance(2.5);
  EXPECT_TRUE(p.isPlaying("fire"));
  p.stop();
  EXPECT_FALSE(p.isPlaying());
  EXPECT_EQ(p.currentClip(), "");
}

TEST_F(ClipPlayerTest, PlayingAnotherClipTakesOver) {
  ClipPlayer& p = makePlayer();
  p.play("reload");
  advance(0.5);
  // crossFade switches at once: the old clip stops counting as playing and the new one starts from
  // 0.
  EXPECT_TRUE(p.crossFade("fire"));
  EXPECT_TRUE(p.isPlaying("fire"));
  EXPECT_FALSE(p.isPlaying("reload"));
  EXPECT_EQ(p.currentClip(), "fire");
  EXPECT_EQ(p.time(), 0.0f);
}

TEST_F(ClipPlayerTest, UnknownClipNamesWarnAndChangeNothing) {
  ClipPlayer& p = makePlayer();
  p.play("fire");
  EXPECT_FALSE(p.play("jump"));
  EXPECT_TRUE(log->contains("ClipPlayer \"Rifle\": play: no clip named \"jump\""));
  // The failed play must not disturb the clip that is already running.
  EXPECT_TRUE(p.isPlaying("fire"));
  EXPECT_EQ(p.clipLength("jump"), 0.0f);
  EXPECT_TRUE(log->contains("ClipPlayer \"Rifle\": clipLength: no clip named \"jump\""));
  EXPECT_EQ(p.clipLength("reload"), 2.0f);
  EXPECT_FALSE(p.isPlaying("jump"));
  EXPECT_FALSE(p.play()) << "no default clip";
  EXPECT_TRUE(log->containsSubstring("play() without a default clip"));
  p.setSpeed("fire", std::nanf(""));
  EXPECT_EQ(p.speed("fire"), 1.0f);
}

TEST_F(ClipPlayerTest, PlaysTheDefaultClipAutomaticallyAndHoldsWhileDisabled) {
  // The object stays inactive until its clips and default clip are set, because automatic play
  // begins when it becomes active.
  SceneObject& o = inactiveObject("Door");
  auto* p = o.addComponent<ClipPlayer>();
  p->clips = {{"open", 1.0f}};
  p->clip = "open";
  o.setActive(true);
  EXPECT_TRUE(p->isPlaying("open"));
  advance(0.4);
  p->setEnabled(false);
  advance(3.0);
  EXPECT_TRUE(p->isPlaying("open"));
  EXPECT_NEAR(p->time(), 0.4f, 1e-3f);
  p->setEnabled(true);
  EXPECT_NEAR(p->time(), 0.4f, 1e-3f) << "resumes, not restarts, when it was still busy";
  // The 3 s spent disabled don't count, so this step brings the clip to 0.4 + 0.65 = 1.05 s, past
  // its end.
  advance(0.65);
  EXPECT_FALSE(p->isPlaying());

  SceneObject& quiet = inactiveObject("Quiet");
  auto* q = quiet.addComponent<ClipPlayer>();
  q->clips = {{"open", 1.0f}};
  q->clip = "open";
  // The set-up is the same as for the door, so this flag alone must keep the clip from starting.
  q->playAutomatically = false;
  quiet.setActive(true);
  EXPECT_FALSE(q->isPlaying());
}

}  // namespace
}  // namespace rh::media_test
