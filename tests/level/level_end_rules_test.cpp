// The rules around a level's end: the first ending wins, one double reward per completion (paid
// even when its screen has gone), replay plays the level just finished, nothing is unlocked
// past the campaign's last level, the wave read-out stops at the last wave, and a level that
// ends while the continue offer is open is not revived into a frozen state.

#include <gtest/gtest.h>

#include <string>

#include "level_end_test_support.h"
#include "state/constants.h"
#include "state/prefs_manager.h"

namespace game::level_test {
namespace {

class LevelEndRules : public LevelEndTest {
 protected:
  LevelEndRules() { UIController::unpaidDoubleReward = 0; }
  ~LevelEndRules() override { UIController::unpaidDoubleReward = 0; }

  // Rewards go through the real dispatch, as in the game.
  void useRealDispatch() {
    AdsManagerHooks::of(engine).onRewardEarned = [](const std::string& kind, int amount) {
      Constants::RewardedAd(kind, amount);
    };
  }
  // A friendly character of the level is killed (its object is not named "ZombieNPC").
  void killFriendly() { controller->OnCharacterKilled("Neighbour", true); }
  // Destroys the current wave's props (the last report starts the next wave).
  void destroyWave() {
    for (int left = controller->wavesEnemy; left > 0; --left) controller->OnPropDestroyed();
  }
  // Loads the advert again so a second one can be watched.
  void reloadRewarded() {
    ads->LoadRewardedAd();
    advance(0.25);
    ASSERT_TRUE(network().isRewardedReady("reward-unit"));
  }
  static LevelEndSpec twoLevels() {
    LevelEndSpec plan;
    plan.campaign.levels = {LevelSpec{}, LevelSpec{}};
    return plan;
  }
};

// ---- The first ending wins ----

TEST_F(LevelEndRules, TheFirstEndingWinsAndTheOtherIsIgnored) {
  const struct {
    const char* name;
    bool lostFirst;
  } cases[] = {{"friendly killed, then the last prop", true},
               {"last prop, then a friendly killed", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    returningPlayer(0);
    store().setInt("PlayerTotalCash", 1000);
    startLevelEnd(twoLevels());
    const int completedBefore = eventCount("Level_Complete_01");
    const int failedBefore = eventCount("LevelFail_00");
    advance(2);
    if (c.lostFirst) {
      killFriendly();
      advance(0.3);
      destroyWave();
    } else {
      destroyWave();
      advance(0.3);
      killFriendly();
    }
    advance(3);

    const int completions = eventCount("Level_Complete_01") - completedBefore;
    const int failures = eventCount("LevelFail_00") - failedBefore;
    if (c.lostFirst) {
      EXPECT_EQ(gameOverReason(), "Next Time Be Ready");
      EXPECT_FALSE(isOn("LevelCompleteDialog"));
      EXPECT_EQ(store().getString("Level0CompleteStatus", "Null"), "Null");
      EXPECT_EQ(store().getString("CurrentLevel1Status", ""), "");
      EXPECT_EQ(store().getInt("CurrentLevel", -1), 0);
      EXPECT_EQ(store().getInt("PlayerTotalCash", -1), 1000);
      EXPECT_EQ(completions, 0);
      EXPECT_EQ(failures, 1);
    } else {
      EXPECT_TRUE(isOn("LevelCompleteDialog"));
      EXPECT_FALSE(isOn("GameOverDialog"));
      EXPECT_EQ(store().getString("Level0CompleteStatus", "Null"), "Completed");
      EXPECT_EQ(completions, 1);
      EXPECT_EQ(failures, 0);
    }
  }
}

TEST_F(LevelEndRules, TheHudShowsNoSecondEndingOfTheOtherKind) {
  returningPlayer(0);
  startLevelEnd(twoLevels());
  hud->LevelComplete();
  hud->GameOver("Next Time Be Ready");
  EXPECT_TRUE(isOn("LevelCompleteDialog"));
  EXPECT_FALSE(isOn("GameOverDialog"));
  EXPECT_EQ(eventCount("LevelFail_00"), 0);
}

// ---- The double reward ----

TEST_F(LevelEndRules, TheDoubleRewardIsPaidOncePerCompletionAndItsButtonGoes) {
  useRealDispatch();
  returningPlayer(0);
  store().setInt("PlayerTotalCash", 0);
  LevelEndSpec plan = twoLevels();
  loadLevelEnd(plan);
  rh::SceneObject& button = engine.createObject("DoubleRewardButton");
  hud->DoubleRewardButton = button;
  hud->OnCLickLevelStart();
  hud->ItemsDialogueClose(find("ItemsList"));
  controller->levelsStar = 3;
  hud->LevelComplete();  // pays 300
  ASSERT_EQ(PrefsManager::getTotalCash(), 300);
  EXPECT_TRUE(button.activeSelf());

  for (int watched = 1; watched <= 3; ++watched) {
    SCOPED_TRACE(watched);
    // The button may be gone; the request is what a stale press or a bot would make.
    ads->ShowRewardedAd("Double", 0);
    advance(3);
    reloadRewarded();
    EXPECT_EQ(PrefsManager::getTotalCash(), 600);
    EXPECT_EQ(textOf("CashText"), "600");
    EXPECT_FALSE(button.activeSelf());
  }
  // The button itself does nothing more once the double is paid.
  const int shows = network().unitStats(rh::AdFormat::Rewarded, "reward-unit").shows;
  hud->OnDoubleReward();
  EXPECT_EQ(network().unitStats(rh::AdFormat::Rewarded, "reward-unit").shows, shows);
}

TEST_F(LevelEndRules, ADoubleEarnedAfterItsScreenIsGoneIsPaidToTheSavedProgress) {
  useRealDispatch();
  returningPlayer(0);
  store().setInt("PlayerTotalCash", 0);
  LevelEndSpec plan = twoLevels();
  startLevelEnd(plan);
  controller->levelsStar = 2;
  hud->LevelComplete();  // pays 200
  ASSERT_EQ(PrefsManager::getTotalCash(), 200);

  hud->OnDoubleReward();
  ASSERT_TRUE(network().shownAd().has_value());
  // The level's scene goes (the player went home) while the advert plays.
  ASSERT_TRUE(engine.loadSceneFromText("Main", R"({"objects": [{"name": "Menu"}]})"));
  ASSERT_EQ(UIController::instence.get(), nullptr);
  advance(3);

  EXPECT_EQ(PrefsManager::getTotalCash(), 400);
  // Once only.
  ads->LoadRewardedAd();
  advance(0.25);
  ads->ShowRewardedAd("Double", 0);
  advance(3);
  EXPECT_EQ(PrefsManager::getTotalCash(), 400);
}

// ---- Replay and the campaign's last level ----

TEST_F(LevelEndRules, ReplayAfterACompletionPlaysTheLevelJustFinished) {
  returningPlayer(0);
  startLevelEnd(twoLevels());
  hud->LevelComplete();
  ASSERT_EQ(PrefsManager::getCurrentLevel(), 1);
  hud->OnCLickReplay();
  EXPECT_EQ(PrefsManager::getCurrentLevel(), 0);
  loadLevelEnd(twoLevels());  // the campaign scene again
  EXPECT_EQ(controller->playingLevelIndex(), 0);
}

TEST_F(LevelEndRules, TheLastLevelUnlocksNothingPastTheCampaign) {
  returningPlayer(1);
  store().setString("CurrentLevel1Status", "Unlocked");
  startLevelEnd(twoLevels());
  ASSERT_EQ(controller->playingLevelIndex(), 1);

  hud->LevelComplete();
  EXPECT_EQ(store().getString("Level1CompleteStatus", ""), "Completed");
  EXPECT_EQ(store().getInt("CurrentLevel", -1), 1);
  EXPECT_FALSE(store().has("CurrentLevel2Status"));
  EXPECT_EQ(eventCount("Level_Complete_02"), 1);
  EXPECT_EQ(eventCount("Level_Complete_03"), 0);

  // Replaying it plays it again.
  hud->OnCLickReplay();
  loadLevelEnd(twoLevels());
  EXPECT_EQ(controller->playingLevelIndex(), 1);
}

// ---- The wave read-out ----

TEST_F(LevelEndRules, TheWaveReadOutStopsAtTheLevelsLastWave) {
  const struct { int waves; } cases[] = {{1}, {3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.waves);
    returningPlayer(0);
    LevelEndSpec plan = twoLevels();
    plan.campaign.levels[0].waves.assign(static_cast<size_t>(c.waves), WaveSpec{2, 0});
    startLevelEnd(plan);
    advance(0.25);
    EXPECT_EQ(textOf("WaveText"), "1");
    destroyWave();
    for (int w = 1; w < c.waves; ++w) {
      advance(0.25);
      EXPECT_EQ(textOf("WaveText"), std::to_string(w + 1));
      destroyWave();
    }
    ASSERT_EQ(controller->levelsWave, c.waves);
    advance(0.25);
    EXPECT_EQ(textOf("WaveText"), std::to_string(c.waves));
  }
}

// ---- A level that ends during the continue offer ----

TEST_F(LevelEndRules, ALevelLostDuringTheContinueOfferClosesItAndIsNotRevived) {
  useRealDispatch();
  returningPlayer(0);
  LevelEndSpec plan = twoLevels();
  plan.campaign.levels[0].levelTime = 5;
  plan.campaign.levels[0].time3 = 3;
  plan.campaign.levels[0].time2 = 1;
  startLevelEnd(plan);
  advance(1);
  playerCharacter->applyDamage(playerCharacter->hitPoints - 2.0f);
  ASSERT_TRUE(isOn("ContinuePopUp"));

  advance(6);  // the clock runs out during the offer
  EXPECT_EQ(gameOverReason(), "You Need To Be More Fast");
  EXPECT_FALSE(isOn("ContinuePopUp"));
  EXPECT_FALSE(hud->ContinueTimerBool);

  // A continue reward that still arrives revives nothing behind the game-over screen.
  Constants::RewardedAd("continue", 0);
  EXPECT_TRUE(isOn("GameOverDialog"));
  EXPECT_FALSE(hud->IsContinued);
  // The countdown ended quietly: no fail cut-scene, and one failure logged.
  advance(12);
  EXPECT_FALSE(isOn("FailScene"));
  EXPECT_EQ(eventCount("LevelFail_00"), 1);
}

TEST_F(LevelEndRules, AContinueRewardWhileTheOfferIsOpenStillRevives) {
  useRealDispatch();
  returningPlayer(0);
  startLevelEnd(twoLevels());
  advance(1);
  playerCharacter->applyDamage(playerCharacter->hitPoints - 2.0f);
  ASSERT_TRUE(isOn("ContinuePopUp"));
  hud->OnContinue();
  advance(3);
  EXPECT_TRUE(hud->IsContinued);
  EXPECT_FALSE(isOn("ContinuePopUp"));
  EXPECT_FLOAT_EQ(playerCharacter->hitPoints, playerCharacter->maxHitPoints);
}

}  // namespace
}  // namespace game::level_test
