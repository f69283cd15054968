// Waves, completion and every way of losing a level, with the reason text and the delay of
// each.

#include <gtest/gtest.h>

#include <functional>

#include "level_test_support.h"

namespace game::level_test {
namespace {

using ProgressTest = CampaignTest;

// The first number of a wave is the enemies to report and the second the friendlies: 3 + 2 = 5
// reports finish the level.
CampaignSpec twoWaves() {
  CampaignSpec plan;
  plan.levels[0].waves = {{3, 0}, {2, 0}};
  return plan;
}

// wavesEnemy counts down from 3. The third report raises levelsWave to 1, loads the next wave's 2
// and switches its object on; the report after that already lowers the new count to 1.
TEST_F(ProgressTest, ReportsFinishAWaveWhicheverPropsSentThemAndSurplusCountsAgainstTheNext) {
  returningPlayer();
  startLevel(twoWaves());
  EXPECT_FALSE(isOn("L0Wave1"));

  controller->OnPropDestroyed();
  controller->OnPropDestroyed();
  EXPECT_EQ(controller->wavesEnemy, 1);
  EXPECT_EQ(controller->levelsWave, 0);
  controller->OnPropDestroyed();
  EXPECT_EQ(controller->levelsWave, 1);
  EXPECT_EQ(controller->wavesEnemy, 2);
  EXPECT_TRUE(isOn("L0Wave1"));
  EXPECT_TRUE(isOn("L0Wave0"));  // earlier waves stay on

  // A fourth prop of the first wave's group counts against the second wave.
  controller->OnPropDestroyed();
  EXPECT_EQ(controller->wavesEnemy, 1);
  EXPECT_FALSE(LevelsController::isLevelComplete);
  controller->OnPropDestroyed();
  // levelsWave is the index of the wave being played, so once it equals the number of waves, here
  // 2, none is left and the level is complete.
  EXPECT_EQ(controller->levelsWave, 2);
  EXPECT_TRUE(LevelsController::isLevelComplete);
  EXPECT_FALSE(LevelsController::isGameOver);
}

TEST_F(ProgressTest, TheHudTakesOverOneAndAHalfSecondsAfterTheLastWave) {
  returningPlayer();
  startLevel(twoWaves());
  for (int i = 0; i < 5; ++i) controller->OnPropDestroyed();
  // 1.25 s is just too early and 0.25 s more makes the 1.5 s. The flag is set at once, but the
  // dialog waits for this delay.
  advance(1.25);
  EXPECT_FALSE(isOn("LevelCompleteDialog"));
  advance(0.25);
  EXPECT_TRUE(isOn("LevelCompleteDialog"));
  EXPECT_TRUE(log->containsSubstring("LevelComplete"));

  // Later reports find the waves used up and change nothing.
  controller->OnPropDestroyed();
  controller->OnCharacterKilled("ZombieNPC", false);
  EXPECT_EQ(controller->levelsWave, 2);
  EXPECT_FALSE(isOn("GameOverDialog"));
}

TEST_F(ProgressTest, AnEnemyKillChecksCompletionToo) {
  returningPlayer();
  CampaignSpec plan;
  plan.levels[0].waves = {{1, 0}};
  startLevel(plan);
  controller->wavesEnemy = 0;  // the last prop went without a report
  controller->OnCharacterKilled("ZombieNPC", false);
  EXPECT_TRUE(LevelsController::isLevelComplete);
}

// The five ways to lose: what happens, the reason shown and when.
struct FailCase {
  const char* name;
  int friendly;
  int headShotCount;
  int levelTime;
  // Empty for a level that is lost by waiting, where the clock alone does the work.
  std::function<void(LevelsController&)> act;
  const char* reason;
  double delay;  // seconds after the act until the game-over screen
  // Whether isGameOver is already set straight after the act. Some ways of losing mark the level
  // at once and show the screen later; others leave the flag unset until then.
  bool setsGameOverAtOnce;
};

// Lets GoogleTest print a failing case by name; it finds this overload because it stands in the
// same namespace as the type. The name also ends up in the test's own name, so it must be unique
// and made of letters and digits.
void PrintTo(const FailCase& c, std::ostream* os) {
  *os << c.name;
}

class FailTest : public CampaignTest, public ::testing::WithParamInterface<FailCase> {};

TEST_P(FailTest, ShowsTheReasonAfterItsDelay) {
  const FailCase& c = GetParam();
  returningPlayer();
  CampaignSpec plan;
  // One enemy keeps the level open until a prop is reported, so only the case that reports one
  // gets as far as the completion check.
  plan.levels[0].waves = {{1, c.friendly}};
  plan.levels[0].headShotCount = c.headShotCount;
  plan.levels[0].levelTime = c.levelTime;
  startLevel(plan);

  c.act(*controller);
  EXPECT_EQ(LevelsController::isGameOver, c.setsGameOverAtOnce);
  // Stops one step short of the delay and then takes that step, so the screen may come neither
  // early nor late. Without a delay the act itself must open it, and no time passes.
  if (c.delay > 0) {
    advance(c.delay - kStep);
    EXPECT_FALSE(isOn("GameOverDialog"));
    advance(kStep);
  }
  EXPECT_TRUE(isOn("GameOverDialog"));
  EXPECT_EQ(textOf("Message"), c.reason);
  EXPECT_TRUE(hud->source->isPlaying());  // the failure sound

  // The game-over screen freezes the game a second later.
  EXPECT_EQ(engine.timeScale(), 1.0f);
  advance(1.0);
  EXPECT_EQ(engine.timeScale(), 0.0f);
}

// Three friendly kills reach the wave's limit of three. A level time of 2 runs out after 2 s
// without any act. One head shot of the two required fails the check as soon as the last prop is
// reported, with no delay. The 60 s in the other cases keep the clock from interfering.
INSTANTIATE_TEST_SUITE_P(
    LevelsController, FailTest,
    ::testing::Values(FailCase{"FriendlyKills", 3, 0, 60,
                               [](LevelsController& c) {
                                 for (int i = 0; i < 3; ++i) c.OnCharacterKilled("ZombieNPC", true);
                               },
                               "Try Not To Hit Freindly", 1.0, false},
                      FailCase{"OutOfTime", 0, 0, 2, [](LevelsController&) {},
                               "You Need To Be More Fast", 2.0, false},
                      FailCase{"TooFewHeadShots", 0, 2, 60,
                               [](LevelsController& c) {
                                 c.OnHeadShot();
                                 c.OnPropDestroyed();
                               },
                               "Take 1 Enemy With Headshot", 0.0, false},
                      FailCase{"CharacterKilled", 0, 0, 60,
                               [](LevelsController& c) { c.OnCharacterKilled("Neighbour", false); },
                               "Next Time Be Ready", 1.0, true},
                      FailCase{"PlayerDied", 0, 0, 60,
                               [](LevelsController& c) { c.OnPlayerDied(); }, "Next Time Be Ready",
                               0.5, true}),
    [](const ::testing::TestParamInfo<FailCase>& test) { return test.param.name; });

TEST_F(ProgressTest, EnoughHeadShotsCompleteTheLevel) {
  returningPlayer();
  CampaignSpec plan;
  plan.levels[0].waves = {{1, 0}};
  plan.levels[0].headShotCount = 2;
  startLevel(plan);
  // Both head shots come before the last prop, because that report is what checks the count. It is
  // the counterpart of TooFewHeadShots, where one of two loses.
  controller->OnHeadShot();
  controller->OnHeadShot();
  controller->OnPropDestroyed();
  EXPECT_TRUE(LevelsController::isLevelComplete);
  EXPECT_EQ(controller->levelsHeadshot, 2);
}

TEST_F(ProgressTest, ThePlayerDyingAfterTheEndLosesNothingMore) {
  returningPlayer();
  CampaignSpec plan;
  plan.levels[0].waves = {{1, 0}};
  startLevel(plan);
  controller->OnPropDestroyed();
  ASSERT_TRUE(LevelsController::isLevelComplete);
  controller->OnPlayerDied();
  EXPECT_FALSE(LevelsController::isGameOver);
  // Three seconds cover both the half second of a player's death and the 1.5 s of a completion, so
  // whichever screen was going to open is open by now.
  advance(3);
  EXPECT_FALSE(isOn("GameOverDialog"));
  EXPECT_TRUE(isOn("LevelCompleteDialog"));
}

TEST_F(ProgressTest, LevelFaildTakesItsDelayByName) {
  returningPlayer();
  startLevel();
  // Starts the operation by its name with the delay as a float argument. The flag is set
  // immediately, while the screen follows after 1.75 + 0.25 = 2 s.
  controller->runOperation("LevelFaild", 2.0f);
  EXPECT_TRUE(LevelsController::isGameOver);
  advance(1.75);
  EXPECT_FALSE(isOn("GameOverDialog"));
  advance(0.25);
  EXPECT_EQ(gameOverReason(), "Next Time Be Ready");
}

}  // namespace
}  // namespace game::level_test
