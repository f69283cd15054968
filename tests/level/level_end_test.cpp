// The level-complete screen pays and saves the level's result; the game-over screen; the
// analytics events of both; the rating prompt's call; the resume of a lost level after a video.

#include <gtest/gtest.h>

#include <string>

#include "level/level_end_events.h"
#include "level_end_test_support.h"
#include "state/prefs_manager.h"
#include "ui/star_rating.h"

namespace game::level_test {
namespace {

// A time trial of 60 s with 2 head shots' and 2 friendly characters' worth of reward rules.
LevelEndSpec sixtySecondTrial() {
  // A trial's clock runs down from levelTime, so the seconds used are 60 minus what is left in
  // levelsTime. The tests rely on this subtraction: 25 left means 35 used.
  LevelEndSpec plan;
  plan.campaign.levels[0].levelTime = 60;
  plan.campaign.levels[0].time3 = 40;
  plan.campaign.levels[0].time2 = 20;
  plan.campaign.levels[0].cashFor1Star = 100;
  // Completing level 0 needs a next level to unlock, so a default one is added behind it. The
  // braces copy the configured level before the list is replaced.
  plan.campaign.levels = {plan.campaign.levels[0], LevelSpec{}};
  return plan;
}

// Sets the counters on the controller by hand instead of playing the level, so the payout depends
// on these numbers alone. The clock is not advanced between setting them and the call, so 25
// seconds are still left when LevelComplete reads them.
TEST_F(LevelEndTest, PaysForStarsHeadShotsAndSavedFriendliesAndShowsIt) {
  returningPlayer();
  startLevelEnd(sixtySecondTrial());
  const int cashBefore = PrefsManager::getTotalCash();
  controller->levelsTime = 25;  // 35 s used
  controller->levelsStar = 2;
  controller->levelsHeadshot = 3;
  controller->levelsFriendly = 2;

  hud->LevelComplete();

  // Two stars at cashFor1Star = 100 give 200. With 300 for the head shots and 100 for the
  // friendlies the total is 600, which must reach the purse, the log and both texts.
  EXPECT_EQ(hud->levelReward, 200);
  EXPECT_EQ(hud->headShotReward, 300);
  EXPECT_EQ(hud->savedFriendlyReward, 100);
  EXPECT_EQ(PrefsManager::getTotalCash(), cashBefore + 600);
  EXPECT_TRUE(log->contains("600"));
  EXPECT_EQ(textOf("CashText"), "600");
  // The scene starts this text as "YOU EARNED " with a trailing space, so the amount has to end up
  // behind it.
  EXPECT_EQ(textOf("SuccessText"), "YOU EARNED 600");
  EXPECT_EQ(textOf("UsedTimeText"), "35 sec");
  EXPECT_TRUE(isOn("LevelCompleteDialog"));
}

// The store keys count levels from 0 while the completion event counts from 1: finishing index 0
// writes Level0CompleteStatus, unlocks CurrentLevel1Status and logs Level_Complete_01.
TEST_F(LevelEndTest, SavesTheLevelAsCompletedAndMovesOnToTheNext) {
  returningPlayer(0);
  startLevelEnd(sixtySecondTrial());
  hud->LevelComplete();

  EXPECT_EQ(store().getString("Level0CompleteStatus", ""), "Completed");
  EXPECT_EQ(store().getString("CurrentLevel1Status", ""), "Unlocked");
  EXPECT_EQ(store().getInt("CurrentLevel", -1), 1);
  EXPECT_EQ(eventCount("Level_Complete_01"), 1);
  // The neighbours stop at once; the game freezes a second later.
  EXPECT_FALSE(canAttack("NeighbourA"));
  EXPECT_FALSE(canAttack("NeighbourB"));
  // 0.75 s and 0.25 s add up to exactly one second, which pins the freeze between the two checks
  // rather than merely some time after the call.
  advance(0.75);
  EXPECT_EQ(engine.timeScale(), 1.0f);
  advance(0.25);
  EXPECT_EQ(engine.timeScale(), 0.0f);
}

TEST_F(LevelEndTest, AnAlreadyUnlockedNextLevelIsLeftAsItIs) {
  returningPlayer(0);
  // The status is written before the scene loads, as if the next level had been reached in an
  // earlier session. Progress must still move on to index 1.
  store().setString("CurrentLevel1Status", "Unlocked");
  startLevelEnd(sixtySecondTrial());
  hud->LevelComplete();
  EXPECT_EQ(store().getString("CurrentLevel1Status", ""), "Unlocked");
  EXPECT_EQ(store().getInt("CurrentLevel", -1), 1);
}

// One completion of level 0: the stars already in the store, the stars earned now, and the value
// that must be stored afterwards, which is the larger of the two.
struct StarsCase {
  int stored;  // -1: nothing stored yet
  int earned;
  int expected;
};

class StarsTest : public LevelEndTest, public ::testing::WithParamInterface<StarsCase> {};

// The dialog shows what this completion earned; the store keeps the best.
TEST_P(StarsTest, StarsAreStoredOnlyWhenMoreThanBeforeAndTheDialogShowsThisRunsStars) {
  const StarsCase c = GetParam();
  returningPlayer(0);
  // With -1 the key is left out altogether, which tests a first completion rather than a stored
  // zero.
  if (c.stored >= 0) store().setInt("Level0Stars", c.stored);
  startLevelEnd(sixtySecondTrial());
  controller->levelsStar = c.earned;
  hud->LevelComplete();
  // The fallback of -1 matches no expected value, so a key that was never written fails the check
  // instead of passing by accident.
  EXPECT_EQ(store().getInt("Level0Stars", -1), c.expected);
  const StarRating* shown = find("Stars")->getComponent<StarRating>();
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->shown(), c.earned);
}

// In order: a worse run keeps 3, a better one raises 1 to 3, a first run stores its 1, and an
// equal run stays at 2. Only the first case makes the stored and the shown stars differ.
INSTANTIATE_TEST_SUITE_P(LevelEnd, StarsTest,
                         ::testing::Values(StarsCase{3, 2, 3}, StarsCase{1, 3, 3},
                                           StarsCase{-1, 1, 1}, StarsCase{2, 2, 2}));

// Completes one level three times in the same scene. The times used are 60 - 25 = 35, then 60 - 10
// = 50, then 60 - 40 = 20, so the best goes 35, 35, 20.
TEST_F(LevelEndTest, TheBestTimeIsTheFewestSecondsACompletionTook) {
  returningPlayer(0);
  startLevelEnd(sixtySecondTrial());
  controller->levelsTime = 25;
  hud->LevelComplete();
  EXPECT_EQ(PrefsManager::getLevelBestTime(0), 35);

  // A slower completion of the same level keeps it; a faster one replaces it.
  PrefsManager::setCurrentLevel(0);
  controller->levelsTime = 10;
  hud->LevelComplete();
  EXPECT_EQ(PrefsManager::getLevelBestTime(0), 35);
  // A completion moves the current level on to index 1. Without setting it back, the next result
  // would count for that level and the best time of level 0 would not be tested.
  PrefsManager::setCurrentLevel(0);
  controller->levelsTime = 40;
  hud->LevelComplete();
  EXPECT_EQ(PrefsManager::getLevelBestTime(0), 20);
}

// In a free-time level levelsTime counts up, so it already is the time used and is shown
// unchanged; a time trial subtracts it from levelTime instead.
TEST_F(LevelEndTest, AFreeTimeLevelShowsTheSecondsItCounted) {
  returningPlayer(0);
  LevelEndSpec plan;
  plan.campaign.levels[0].type = "LevelFreeTime";
  startLevelEnd(plan);
  controller->levelsTime = 47;
  hud->LevelComplete();
  EXPECT_EQ(textOf("UsedTimeText"), "47 sec");
}

TEST_F(LevelEndTest, EachCompletionAsksTheRatingPromptAndTheFourthShowsIt) {
  returningPlayer(0);
  LevelEndSpec plan = sixtySecondTrial();
  plan.withRating = true;
  startLevelEnd(plan);
  // The prompt registers itself while the scene loads, so the instance can be fetched only after
  // startLevelEnd.
  RateUS_Popup* rating = RateUS_Popup::instance.get();
  ASSERT_NE(rating, nullptr);
  // The count goes 1, 2, 3 with the dialog still closed; the fourth completion opens it and starts
  // the count again at 0. The level is set back on each pass because the plan has just two levels
  // and a completion moves on by one.
  for (int completion = 1; completion <= 3; ++completion) {
    PrefsManager::setCurrentLevel(0);
    hud->LevelComplete();
    EXPECT_EQ(rating->rateUScount, completion);
    EXPECT_FALSE(isOn("RateDialog"));
  }
  PrefsManager::setCurrentLevel(0);
  hud->LevelComplete();
  EXPECT_TRUE(isOn("RateDialog"));
  EXPECT_EQ(rating->rateUScount, 0);
}

TEST_F(LevelEndTest, TheOpenWorldSceneHasNoLevelToComplete) {
  LevelEndSpec plan;
  plan.campaign.withController = false;
  plan.campaign.showStartPopup = true;
  // Loaded by hand because loadLevelEnd uses the scene name "Gameplay". The name matters: the next
  // test also has no controller, yet under "Gameplay" the dialog does open.
  ASSERT_TRUE(engine.loadSceneFromText("Razehold", levelEndScene(plan))) << lastLine();
  hud = find("HUD")->getComponent<UIController>();
  engine.frame(kStep);
  const int cashBefore = PrefsManager::getTotalCash();
  hud->LevelComplete();
  EXPECT_FALSE(isOn("LevelCompleteDialog"));
  EXPECT_EQ(PrefsManager::getTotalCash(), cashBefore);
  EXPECT_FALSE(store().has("Level0CompleteStatus"));
  // Completing a level would stop the neighbours at once, so a neighbour that can still attack
  // shows that the call ended before that step.
  EXPECT_TRUE(canAttack("NeighbourA"));
}

TEST_F(LevelEndTest, WithoutALevelControllerNothingIsPaidButTheScreenShows) {
  LevelEndSpec plan;
  plan.campaign.withController = false;
  // Only loads the scene and does not press start; loadLevelEnd leaves the controller pointer null
  // when the scene has no Controller object.
  loadLevelEnd(plan);
  const int cashBefore = PrefsManager::getTotalCash();
  hud->LevelComplete();
  EXPECT_TRUE(isOn("LevelCompleteDialog"));
  EXPECT_EQ(PrefsManager::getTotalCash(), cashBefore);
  EXPECT_TRUE(log->containsSubstring("the result is not saved"));
}

TEST_F(LevelEndTest, GameOverShowsTheScreenLogsTheFailureAndFreezes) {
  returningPlayer(0);
  startLevelEnd();
  hud->GameOver("You Need To Be More Fast");
  EXPECT_TRUE(isOn("GameOverDialog"));
  EXPECT_EQ(textOf("Message"), "You Need To Be More Fast");
  // The failure event uses the 0-based index as it is, so losing the first level logs 00, where
  // completing it logs 01.
  EXPECT_EQ(eventCount("LevelFail_00"), 1);
  advance(1.0);
  EXPECT_EQ(engine.timeScale(), 0.0f);
}

TEST_F(LevelEndTest, WithoutTheAdServiceNoEventIsLogged) {
  returningPlayer(0);
  LevelEndSpec plan = sixtySecondTrial();
  // Leaves the AdsManager object out of the scene. Neither the failure nor the completion may then
  // reach analytics, but saving the result must not depend on it.
  plan.withAds = false;
  startLevelEnd(plan);
  hud->GameOver("Next Time Be Ready");
  // A lost level is not completed as well: the completion is a level of its own.
  startLevelEnd(plan);
  hud->LevelComplete();
  EXPECT_TRUE(analyticsEvents().empty());
  EXPECT_EQ(store().getInt("CurrentLevel", -1), 1);  // the result is saved all the same
}

// ---- Event names ----

struct EventCase {
  int levelIndex;  // the level being played (0-based)
  bool completed;
  const char* expected;
};

class EventNameTest : public LevelEndTest, public ::testing::WithParamInterface<EventCase> {};

// Runs the whole path from the HUD call to the logged event, so it checks the number passed to the
// name functions as well as its padding.
TEST_P(EventNameTest, NumbersBelowTenGetALeadingZero) {
  const EventCase c = GetParam();
  returningPlayer(c.levelIndex);
  LevelEndSpec plan;
  // Fourteen default levels give indexes 0 to 13, enough for the highest case, 12, to be a real
  // level with another one after it.
  plan.campaign.levels = std::vector<LevelSpec>(14);
  startLevelEnd(plan);
  if (c.completed) {
    hud->LevelComplete();
  } else {
    hud->GameOver("Next Time Be Ready");
  }
  EXPECT_EQ(eventCount(c.expected), 1) << ::testing::PrintToString(analyticsEvents());
}

// Completion adds one to the index, so the step to two digits lies between 8 (09) and 9 (10).
// Failure does not, so index 9 still gives 09.
INSTANTIATE_TEST_SUITE_P(LevelEnd, EventNameTest,
                         ::testing::Values(EventCase{0, true, "Level_Complete_01"},
                                           EventCase{8, true, "Level_Complete_09"},
                                           EventCase{9, true, "Level_Complete_10"},
                                           EventCase{0, false, "LevelFail_00"},
                                           EventCase{9, false, "LevelFail_09"},
                                           EventCase{12, false, "LevelFail_12"}));

// Calls the two functions without a scene. They pad the number they are given and do not shift it;
// the 0-based or 1-based choice is the caller's. Three digits pass through uncut.
TEST(LevelEndEventNames, FollowTheLeadingZeroRule) {
  EXPECT_EQ(levelCompleteEvent(1), "Level_Complete_01");
  EXPECT_EQ(levelCompleteEvent(10), "Level_Complete_10");
  EXPECT_EQ(levelFailedEvent(0), "LevelFail_00");
  EXPECT_EQ(levelFailedEvent(123), "LevelFail_123");
}

// ---- Resume after a video ----

TEST_F(LevelEndTest, AResumedTimeTrialStartsTheClockAgainAndCountsTheTimeUsedBefore) {
  returningPlayer(0);
  startLevelEnd(sixtySecondTrial());
  // The clock runs out at 60 s and the freeze follows a second later, so 62 s is past both.
  advance(62);  // the clock ran out
  ASSERT_TRUE(isOn("GameOverDialog"));
  ASSERT_EQ(engine.timeScale(), 0.0f);
  // Switches the neighbours off, stops their attack and takes the stars away, so that the checks
  // after the video can only pass if the resume itself restores them.
  hud->neighborsModelOff();
  hud->neighborAttackFalse();
  controller->levelsStar = 0;

  hud->OnVideoComplete();
  EXPECT_FALSE(isOn("GameOverDialog"));
  EXPECT_FALSE(LevelsController::isGameOver);
  EXPECT_TRUE(isOn("NeighbourA"));
  EXPECT_TRUE(canAttack("NeighbourB"));
  EXPECT_EQ(controller->levelsStar, 1);
  // The whole first run of 60 s is kept aside here, because the clock starts again from the full
  // level time.
  EXPECT_EQ(hud->timeUsedBeforeVideo, 60);
  EXPECT_EQ(engine.timeScale(), 1.0f);

  advance(10);
  // 60 minus the immediate tick minus ten more leaves 49. The second run has then used 60 - 49 =
  // 11 s, and with the 60 s kept from before the screen shows 71.
  EXPECT_EQ(controller->levelsTime, 49);  // the first tick ran at once
  hud->LevelComplete();
  EXPECT_EQ(textOf("UsedTimeText"), "71 sec");
}

TEST_F(LevelEndTest, AResumedFreeTimeLevelCountsOnFromWhereItStopped) {
  returningPlayer(0);
  LevelEndSpec plan;
  plan.campaign.levels[0].type = "LevelFreeTime";
  startLevelEnd(plan);
  advance(5);
  // The test calls the HUD directly and so skips the controller, which would have set this flag;
  // it has to be set by hand for the clock to stop.
  LevelsController::isGameOver = true;  // as the level controller marks a lost level
  hud->GameOver("Next Time Be Ready");
  advance(3);
  const int stopped = controller->levelsTime;
  advance(3);
  // The first wait lets the clock come to rest and the second proves that it has. Otherwise the
  // count after the resume would have no fixed starting point.
  ASSERT_EQ(controller->levelsTime, stopped);

  hud->OnVideoComplete();
  advance(2);
  EXPECT_EQ(controller->levelsTime, stopped + 3);  // one tick at once, then one a second
  // The counter keeps its own value over the video, so nothing is set aside; adding the earlier
  // seconds as well would count them twice.
  EXPECT_EQ(hud->timeUsedBeforeVideo, 0);
}

}  // namespace
}  // namespace game::level_test
