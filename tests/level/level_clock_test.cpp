// Both level clocks: one tick per second of game time from the start button, the stars they
// take at the level's thresholds, friendly kills, running out of time, and pausing.

#include <gtest/gtest.h>

#include <functional>

#include "level_test_support.h"

namespace game::level_test {
namespace {

using ClockTest = CampaignTest;

// A countdown level with one wave of three targets, so three OnPropDestroyed() calls clear it.
// three and two are the clock readings at which stars are lost, and friendly is how many
// friendlies the wave holds.
CampaignSpec timeTrial(int time, int three, int two, int friendly = 0) {
  CampaignSpec plan;
  plan.levels[0].type = "LevelTimeTrial";
  plan.levels[0].levelTime = time;
  plan.levels[0].time3 = three;
  plan.levels[0].time2 = two;
  plan.levels[0].waves = {{3, friendly}};
  return plan;
}

// A level whose clock counts up. It sets no time limit and keeps the default wave of the spec.
CampaignSpec freeTime(int three, int two) {
  CampaignSpec plan;
  plan.levels[0].type = "LevelFreeTime";
  plan.levels[0].time3 = three;
  plan.levels[0].time2 = two;
  return plan;
}

// One reading of the clock. Times are relative: {19, 40, 3} followed by {1, 39, 2} means 19 and
// then 20 seconds after the start.
struct ClockPoint {
  double after;  // seconds since the previous point
  int shows;
  int stars;
};

// Moves game time on as it checks, so whatever the caller does next counts from the last point.
void expectPoints(CampaignTest& t, LevelsController& c, const std::vector<ClockPoint>& points) {
  for (const ClockPoint& p : points) {
    t.advance(p.after);
    EXPECT_EQ(c.levelsTime, p.shows);
    EXPECT_EQ(c.levelsStar, p.stars) << "while the clock shows " << p.shows;
  }
}

TEST_F(ClockTest, TimeTrialLosesAStarAt40AndDropsToOneAt20) {
  returningPlayer();
  startLevel(timeTrial(60, 40, 20));
  EXPECT_EQ(controller->levelsTime, 59);  // the first tick runs with the start button
  EXPECT_EQ(controller->levelsStar, 3);
  // A tick compares the clock with the threshold before it counts down. At 40 all three stars are
  // still held; the tick that finds 40 takes one and leaves 39. The same happens at 20. The steps
  // add up to 59 seconds, from 59 to 0.
  expectPoints(*this, *controller, {{19, 40, 3}, {1, 39, 2}, {19, 20, 2}, {1, 19, 1}, {19, 0, 1}});
  EXPECT_FALSE(LevelsController::isGameOver);
  EXPECT_FALSE(isOn("GameOverDialog"));

  // One second after the clock shows 0 the level is lost, once; the clock stays at 0.
  advance(1);
  EXPECT_TRUE(LevelsController::isGameOver);
  EXPECT_EQ(gameOverReason(), "You Need To Be More Fast");
  EXPECT_FALSE(controller->isCallPending("levelsCountDownTime"));
  // Three more seconds would show a tick that was still scheduled, as the clock would go below 0.
  advance(3);
  EXPECT_EQ(controller->levelsTime, 0);
}

TEST_F(ClockTest, FreeTimeCountsUpAndDropsStarsAfter30And60) {
  returningPlayer();
  startLevel(freeTime(30, 60));
  // The first tick runs with the start button here too, so the clock shows 1 and reaches 30 after
  // 29 seconds. The tick that finds 30 takes the star and leaves 31.
  EXPECT_EQ(controller->levelsTime, 1);
  EXPECT_EQ(controller->levelsStar, 3);
  expectPoints(*this, *controller,
               {{29, 30, 3}, {1, 31, 2}, {29, 60, 2}, {1, 61, 1}, {100, 161, 1}});
  EXPECT_FALSE(LevelsController::isGameOver);  // no limit
}

TEST_F(ClockTest, CompletingStopsTheClockWithTheStarsHeld) {
  returningPlayer();
  startLevel(timeTrial(60, 40, 20));
  advance(14);
  ASSERT_EQ(controller->levelsTime, 45);
  // Three is the size of the wave set up by timeTrial(), so the last call completes the level.
  for (int i = 0; i < 3; ++i) controller->OnPropDestroyed();
  ASSERT_TRUE(LevelsController::isLevelComplete);
  advance(10);
  EXPECT_EQ(controller->levelsTime, 45);
  EXPECT_EQ(controller->levelsStar, 3);
  EXPECT_FALSE(controller->isCallPending("levelsCountDownTime"));
}

TEST_F(ClockTest, PauseHoldsTheClock) {
  returningPlayer();
  startLevel(freeTime(30, 60));
  hud->OnCLickPause();
  advance(5);
  EXPECT_EQ(controller->levelsTime, 1);
  hud->OnCLickUnPause();
  advance(2);
  // 1 + 2 = 3: the five paused seconds are neither counted nor caught up afterwards.
  EXPECT_EQ(controller->levelsTime, 3);
}

TEST_F(ClockTest, TwoFriendlyKillsAndTheThresholdLoseTheLevelAtTheNextTick) {
  returningPlayer();
  startLevel(timeTrial(60, 40, 20, /*friendly=*/3));
  controller->OnCharacterKilled("ZombieNPC", true);
  controller->OnCharacterKilled("ZombieNPC", true);
  // Each friendly kill costs one star and one friendly: 3 - 2 = 1 for both counts.
  EXPECT_EQ(controller->levelsStar, 1);
  EXPECT_EQ(controller->levelsFriendly, 1);
  advance(20);  // the tick that finds 40 takes a star
  EXPECT_EQ(controller->levelsStar, 0);
  EXPECT_EQ(controller->levelsTime, 39);
  // Having no stars left does not end the level at once. The next tick notices it and ends the
  // level before counting, which is why the clock stays at 39 below.
  EXPECT_FALSE(LevelsController::isGameOver);
  advance(1);
  EXPECT_TRUE(LevelsController::isGameOver);
  EXPECT_EQ(gameOverReason(), "Try Not To Hit Freindly");
  EXPECT_EQ(controller->levelsTime, 39);
}

TEST_F(ClockTest, TheTwoStarThresholdSetsOneStarRatherThanTakingOne) {
  returningPlayer();
  startLevel(timeTrial(60, 40, 20, /*friendly=*/2));
  controller->OnCharacterKilled("ZombieNPC", true);
  // The kill leaves two stars and the tick at 40 leaves one. The tick at 20 sets the count to one,
  // so it stays there; subtracting would give 0 and lose the level at the following tick.
  expectPoints(*this, *controller, {{19, 40, 2}, {1, 39, 1}, {20, 19, 1}, {1, 18, 1}});
  EXPECT_FALSE(LevelsController::isGameOver);
}

TEST_F(ClockTest, AFriendlyKillWithNoFriendlyLeftChangesNothing) {
  returningPlayer();
  startLevel(timeTrial(60, 40, 20, /*friendly=*/0));
  controller->OnCharacterKilled("ZombieNPC", true);
  // The count stays at 0 instead of going negative, and no star is taken.
  EXPECT_EQ(controller->levelsFriendly, 0);
  EXPECT_EQ(controller->levelsStar, 3);
}

// The log shows when a clock started and why a level ended, so a run can be followed from it.
TEST_F(ClockTest, TheClockStartAndTheWayTheLevelEndsAreLogged) {
  CampaignSpec twoHeadShots = timeTrial(60, 40, 20);
  // The wave can be cleared without a head shot, so destroying all three targets ends in a loss
  // that names the two required.
  twoHeadShots.levels[0].headShotCount = 2;
  struct Case {
    const char* name;
    CampaignSpec plan;
    std::function<void(CampaignTest&, LevelsController&)> play;
    const char* started;
    const char* ended;  // the one line that tells how the level ended
  };
  // The 62 seconds of the first case go past the loss, which comes 60 seconds after the start: 59
  // to reach 0 and one more. The other cases end through kills, and their short advance lets a
  // following tick run, which must not log a second ending.
  const Case cases[] = {
      {"too slow", timeTrial(60, 40, 20), [](CampaignTest& t, LevelsController&) { t.advance(62); },
       "Level clock started: TimeTrial 60 s", "GameOver: You Need To Be More Fast"},
      {"friendly kills", timeTrial(30, 20, 10, 3),
       [](CampaignTest& t, LevelsController& c) {
         for (int i = 0; i < 3; ++i) c.OnCharacterKilled("ZombieNPC", true);
         t.advance(1);
       },
       "Level clock started: TimeTrial 30 s", "GameOver: Try Not To Hit Freindly"},
      {"head shots missing", twoHeadShots,
       [](CampaignTest& t, LevelsController& c) {
         for (int i = 0; i < 3; ++i) c.OnPropDestroyed();
         t.advance(1);
       },
       "Level clock started: TimeTrial 60 s", "GameOver: Take 2 Enemy With Headshot"},
      {"completed", freeTime(30, 60),
       [](CampaignTest& t, LevelsController& c) {
         for (int i = 0; i < 3; ++i) c.OnPropDestroyed();
         t.advance(2);
       },
       "Level clock started: FreeTime", "LevelComplete: 3 stars"},
  };
  returningPlayer();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    startLevel(c.plan);
    EXPECT_TRUE(log->contains(c.started));
    c.play(*this, *controller);
    EXPECT_TRUE(log->contains(c.ended));
    int endings = 0;
    for (const auto& e : log->entries()) {
      // rfind with position 0 matches only at the start of the text, and each matching line adds
      // one.
      endings += e.text.rfind("GameOver", 0) == 0 || e.text.rfind("LevelComplete", 0) == 0;
    }
    EXPECT_EQ(endings, 1) << "the level ended once";
    // Without this, the ending of one case would be counted again in the next.
    log->clear();
  }
}

}  // namespace
}  // namespace game::level_test
