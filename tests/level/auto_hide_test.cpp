/*
 * Checks a component that switches its own object off after a set time, on an engine advanced by
 * hand in steps of 0.1 s. The fixture gives it 1 s on an object that is off, and each test starts
 * a count by switching that object on.
 */
#include "level/auto_hide.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/log/log.h"

namespace game {
namespace {

constexpr double kStep = 0.1;

class AutoHideTest : public ::testing::Test {
 protected:
  AutoHideTest() {
    // Switched off before the component is added, so no count runs until a test switches the
    // object on.
    effect.setActive(false);
    hide = effect.addComponent<AutoHide>();
    hide->seconds = 1.0f;
  }

  rh::ScopedLogCapture log;
  rh::Engine engine;
  rh::SceneObject& effect = engine.createObject("HeadShotEffect");
  AutoHide* hide = nullptr;
};

TEST_F(AutoHideTest, SwitchesItsObjectOffAfterTheSecondsOfGameTime) {
  effect.setActive(true);
  engine.runFrames(9, kStep);
  EXPECT_TRUE(effect.activeSelf()) << "hidden early, after " << hide->shownFor() << " s";
  // 0.1 has no exact binary form, so ten steps may not add up to exactly 1; the check waits for
  // the eleventh.
  engine.runFrames(2, kStep);
  EXPECT_FALSE(effect.activeSelf());
  EXPECT_FALSE(log->containsSubstring("AutoHide"));
}

TEST_F(AutoHideTest, StandsStillWhileTheGameIsPaused) {
  effect.setActive(true);
  engine.runFrames(5, kStep);
  engine.setTimeScale(0.0f);
  engine.runFrames(50, kStep);
  EXPECT_TRUE(effect.activeSelf());
  engine.setTimeScale(1.0f);
  // 5 frames before the pause and 6 after it make 11, with the 50 paused ones adding nothing.
  engine.runFrames(6, kStep);
  EXPECT_FALSE(effect.activeSelf());
}

// Each head shot after the effect has gone shows it for the full time again.
TEST_F(AutoHideTest, EverySwitchOnStartsANewCount) {
  effect.setActive(true);
  engine.runFrames(11, kStep);
  ASSERT_FALSE(effect.activeSelf());
  engine.runFrames(3, kStep);
  effect.setActive(true);
  engine.runFrames(9, kStep);
  EXPECT_TRUE(effect.activeSelf());
  engine.runFrames(2, kStep);
  EXPECT_FALSE(effect.activeSelf());
}

TEST_F(AutoHideTest, BadSecondsHideOnTheFirstFrameWithAnError) {
  for (const float seconds :
       {-1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
    SCOPED_TRACE(seconds);
    log->clear();
    hide->seconds = seconds;
    effect.setActive(true);
    // The error is expected before a frame runs, so the value has to be checked when the object is
    // switched on.
    EXPECT_TRUE(log->containsSubstring("AutoHide \"HeadShotEffect\": seconds"));
    engine.frame(kStep);
    EXPECT_FALSE(effect.activeSelf());
  }
  // Zero is a valid "one frame only".
  log->clear();
  hide->seconds = 0.0f;
  effect.setActive(true);
  engine.frame(kStep);
  EXPECT_FALSE(effect.activeSelf());
  EXPECT_FALSE(log->containsSubstring("AutoHide"));
}

}  // namespace
}  // namespace game
