// The rules around a level's end through the real executable: the wave read-out after the last
// wave, replay and next, the double reward (once, and not lost to Home under its advert), a level
// that ends in two ways at once, and the continue offer when the clock runs out or in time.

#include <gtest/gtest.h>

#include <string>

#include "level/campaign_run.h"

namespace game {
namespace {

using namespace campaign_run;

class LevelEndRulesRun : public CampaignRun {};

// ---- The wave read-out ----

TEST_F(LevelEndRulesRun, AfterTheLastWaveTheHudShowsTheLevelsLastWave) {
  const struct {
    int waves;
    const char* shown;
  } cases[] = {{1, "1"}, {2, "2"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.waves) + " wave(s)");
    shortLevel(0, c.waves);
    returningPlayer(0);
    const std::string log =
        run(startLevel(10) + shoot(30, 200) + read(230, "HUD/TopBar/WaveText"), 240);
    ASSERT_EQ(countOf(log, "LevelComplete: "), 1) << log;
    EXPECT_EQ(shownText(log, "HUD/TopBar/WaveText"), c.shown) << log;
  }
}

// ---- Replay and next ----

TEST_F(LevelEndRulesRun, ReplayPlaysTheLevelJustFinishedAndNextTheOneAfter) {
  const std::string firstMessage = levelFields(0)["LevelStartMessage"];
  const std::string secondMessage = levelFields(1)["LevelStartMessage"];
  const struct {
    const char* button;
    const std::string& message;
    const char* currentLevel;
  } cases[] = {{"ReplayButton", firstMessage, "0"}, {"NextButton", secondMessage, "1"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    shortLevel(0);
    shortLevel(1);
    returningPlayer(0);
    const std::string log =
        run(startLevel(10) + shoot(30, 120) + click(200, std::string(kCompleteDialog) + c.button) +
                read(320, "HUD/StartDialog/Panel/Message"),
            330);
    ASSERT_EQ(countOf(log, "LevelComplete: "), 1) << log;
    ASSERT_NE(log.find("Scene \"Gameplay\" is on"), std::string::npos) << log;
    EXPECT_EQ(shownText(log, "HUD/StartDialog/Panel/Message"), c.message) << log;
    EXPECT_EQ(stored("CurrentLevel"), c.currentLevel);
    EXPECT_EQ(stored("Level0CompleteStatus"), "Completed");
    EXPECT_EQ(stored("CurrentLevel1Status"), "Unlocked");
  }
}

// ---- The double reward ----

// The double-reward button tapped again after each advert (and the adverts reloaded between):
// the level's cash is doubled once, and the button goes once it has paid.
TEST_F(LevelEndRulesRun, TheDoubleRewardIsPaidOnceHoweverOftenItIsTapped) {
  shortLevel(0);
  returningPlayer(1000);
  const int levelComplete = kAdvertsReadyFrame + 60;
  std::string script = startLevel(10) + shoot(kAdvertsReadyFrame, levelComplete);
  for (int tap = 0; tap < 5; ++tap) {
    // Each advert lasts 5 s (150 frames); the next is loaded at once.
    script +=
        click(levelComplete + 60 + 200 * tap, std::string(kCompleteDialog) + "DoubleRewardButton");
  }
  script += read(levelComplete + 1100, std::string(kCompleteDialog) + "CashText");
  const std::string log = run(script, levelComplete + 1110);
  ASSERT_EQ(countOf(log, "LevelComplete: 3 stars"), 1) << log;
  // Three stars of the first level at 100 each, then the same again, once.
  EXPECT_EQ(countOf(log, "OnRewardedAdDisplayedEvent"), 1) << log;
  EXPECT_EQ(stored("PlayerTotalCash"), "1600");
  EXPECT_EQ(shownText(log, std::string(kCompleteDialog) + "CashText"), "600") << log;
}

// Home tapped while the double-reward advert plays: the advert covers the screen, so the tap
// does nothing; the double is paid when the advert has played, and Home works after it.
TEST_F(LevelEndRulesRun, HomeTappedWhileTheDoubleAdvertPlaysLosesNoReward) {
  shortLevel(0);
  returningPlayer(1000);
  const int levelComplete = kAdvertsReadyFrame + 60;
  const std::string home = std::string(kCompleteDialog) + "HomeButton";
  const std::string log =
      run(startLevel(10) + shoot(kAdvertsReadyFrame, levelComplete) +
              click(levelComplete + 60, std::string(kCompleteDialog) + "DoubleRewardButton") +
              click(levelComplete + 90, home) + click(levelComplete + 300, home),
          levelComplete + 450);
  ASSERT_EQ(countOf(log, "LevelComplete: 3 stars"), 1) << log;
  ASSERT_EQ(countOf(log, "OnRewardedAdDisplayedEvent"), 1) << log;
  EXPECT_EQ(log.find("no active object \"" + home), std::string::npos) << log;
  EXPECT_EQ(stored("PlayerTotalCash"), "1600") << log;
  // The menu is loaded once, by the tap after the advert.
  EXPECT_EQ(countOf(log, "Loading screen: scene named \"Main\""), 1) << log;
  EXPECT_GT(log.find("Loading screen: scene named \"Main\""), log.find("OnRewardedAdHiddenEvent"))
      << log;
  EXPECT_NE(log.find("Scene \"Main\" is on"), std::string::npos) << log;
}

// ---- Two endings at once ----

// A friendly character killed and the level's last prop broken within a fraction of a second:
// the first ending is the level's, the other is ignored (no second screen, no payment, no
// unlock, one analytics event).
TEST_F(LevelEndRulesRun, AFriendlyKilledAndTheLastPropBrokenTogetherEndTheLevelOnce) {
  const struct {
    const char* name;
    Json friendly;
    Json prop;  // null: where the short level puts it
    std::string script;
    int propsGone;  // a frame after the last prop broke, before any level-end screen
    bool lost;
  } cases[] = {
      // A grenade thrown 5 m ahead: its blast kills the neighbour and breaks the vase at once,
      // the neighbour reported first.
      {"one blast, friendly first",
       friendlyAt({-6.3, 0, -2}),
       {-5.7, 0, -2},
       "{\"frame\": 30, \"button\": \"ThrowGrenade\", \"state\": \"down\"}\n"
       "{\"frame\": 32, \"button\": \"ThrowGrenade\", \"state\": \"up\"}\n",
       112,
       true},
      // The vase shot first, then the neighbour just behind it (1.3 s later: the vase's shards
      // stop a few shots), while the level-complete screen is still on its way.
      {"the prop shot, then the friendly behind it", friendlyAt({-6, 0, -4.8}), nullptr,
       shoot(30, 90), 60, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    shortLevel(0, 1, Json::array({c.friendly}));
    if (!c.prop.is_null()) moveProp(0, 0, c.prop);
    returningPlayer(1000);
    const std::string log =
        run(startLevel(10) + c.script + read(c.propsGone, "HUD/TopBar/PropsText") +
                read(200, kGameOverMessage) + read(200, kCompleteTitle),
            210);
    // Both happened: the last prop broke, and the neighbour's death reached the level (as its
    // game over, or as a failure ignored after the completion).
    ASSERT_EQ(shownText(log, "HUD/TopBar/PropsText"), "0") << log;
    ASSERT_TRUE(log.find("GameOver: Next Time Be Ready") != std::string::npos ||
                log.find("this failure is ignored") != std::string::npos)
        << log;
    if (c.lost) {
      EXPECT_EQ(shownText(log, kGameOverMessage), "Next Time Be Ready") << log;
      EXPECT_EQ(shownText(log, kCompleteTitle), "") << log;
      EXPECT_EQ(stored("Level0CompleteStatus"), "");
      EXPECT_EQ(stored("CurrentLevel1Status"), "");
      EXPECT_EQ(stored("CurrentLevel"), "0");
      EXPECT_EQ(stored("PlayerTotalCash"), "1000");
    } else {
      EXPECT_EQ(shownText(log, kCompleteTitle), "LEVEL COMPLETE") << log;
      EXPECT_EQ(shownText(log, kGameOverMessage), "") << log;
      EXPECT_EQ(stored("Level0CompleteStatus"), "Completed");
    }
    EXPECT_EQ(analyticsCount("LevelFail_00"), c.lost ? 1 : 0);
    EXPECT_EQ(analyticsCount("Level_Complete_01"), c.lost ? 0 : 1);
  }
}

// ---- The continue offer ----

// A time trial whose clock runs out while the continue offer counts down: the offer goes with
// the game-over screen, and a tap where its watch button was revives nothing.
TEST_F(LevelEndRulesRun, AClockThatRunsOutDuringTheContinueOfferEndsItAndNothingIsRevived) {
  shortLevel(0);
  levelFields(0)["levelsTime"] = 22;
  addBruiser();
  returningPlayer(0);
  const std::string log = run(startLevel(10) + read(520, "HUD/ContinuePopUp/Panel/Countdown") +
                                  click(760, "HUD/ContinuePopUp/Panel/WatchButton") +
                                  read(1000, kGameOverMessage) + read(1000, "HUD/TopBar/TimeText"),
                              1010);
  ASSERT_EQ(countOf(log, "ContinueCoroutine"), 1) << log;
  ASSERT_NE(shownText(log, "HUD/ContinuePopUp/Panel/Countdown"), "") << "no offer at 16 s\n" << log;
  EXPECT_EQ(countOf(log, "GameOver: You Need To Be More Fast"), 1) << log;
  EXPECT_EQ(countOf(log, "OnRewardedAdDisplayedEvent"), 0) << log;
  EXPECT_EQ(log.find("Continue_reward"), std::string::npos) << log;
  EXPECT_EQ(shownText(log, kGameOverMessage), "You Need To Be More Fast") << log;
  EXPECT_EQ(shownText(log, "HUD/TopBar/TimeText"), "0") << log;
  EXPECT_EQ(analyticsCount("LevelFail_00"), 1);
}

// The offer taken in time: the advert revives the player into a level that still plays, so
// the last prop can still be broken and the level won.
TEST_F(LevelEndRulesRun, ARevivedPlayerPlaysOnAndCanStillWinTheLevel) {
  shortLevel(0);
  levelFields(0)["levelsTime"] = 60;
  addBruiser();
  returningPlayer(0);
  const std::string log = run(startLevel(10) + click(540, "HUD/ContinuePopUp/Panel/WatchButton") +
                                  shoot(760, 860) + read(960, kCompleteTitle),
                              970);
  ASSERT_EQ(countOf(log, "ContinueCoroutine"), 1) << log;
  EXPECT_EQ(countOf(log, "Continue_reward"), 1) << log;
  EXPECT_EQ(log.find("GameOver:"), std::string::npos) << log;
  EXPECT_EQ(shownText(log, kCompleteTitle), "LEVEL COMPLETE") << log;
  EXPECT_EQ(stored("Level0CompleteStatus"), "Completed");
}

}  // namespace
}  // namespace game
