// The continue offer after a hit that leaves the player below 3 hit points: its countdown, the
// decline, one revive per level, the fail cut-scene, the police and the timers after a reward.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "level_end_test_support.h"
#include "state/prefs_manager.h"

namespace game::level_test {
namespace {

// Adds the offer's own moves to the shared level-end set-up: a near-fatal hit, police on the
// scene, and a revive. The helpers work on the loaded HUD, player and named scene objects, so a
// test calls them only once the level has been loaded.
class ContinueOfferTest : public LevelEndTest {
 protected:
  // A hit that leaves 2 hit points.
  void beatDown() { playerCharacter->applyDamage(playerCharacter->hitPoints - 2.0f); }
  // The models are switched on directly and the shared count is set by hand to match. `count` goes
  // up to 3, since anyPoliceOn() looks only at Police0 to Police2.
  void callPolice(int count) {
    for (int i = 0; i < count; ++i) find("Police" + std::to_string(i))->setActive(true);
    SpawnPolice::policeModelCount = count;
  }
  bool anyPoliceOn() {
    for (int i = 0; i < 3; ++i) {
      if (isOn("Police" + std::to_string(i))) return true;
    }
    return false;
  }
  // What the reward dispatch does for a watched "continue" advert.
  void revive() {
    // IsContinued marks the level's one revive as used, so the next fall ends in death. The old
    // sequences are stopped before JustWaitToContinueDamage() begins the grace period, so that the
    // stop cannot touch the new wait.
    hud->IsContinued = true;
    hud->ContinueTimerBool = false;
    hud->stopAllSequences();
    find("CfpPanel")->setActive(true);
    find("ContinuePopUp")->setActive(false);
    find("GameOverDialog")->setActive(false);
    playerCharacter->hitPoints = playerCharacter->maxHitPoints;
    hud->JustWaitToContinueDamage();
  }
  // A running total kept by the ad network, so a test takes it before and after and compares the
  // two.
  int interstitialsShown() {
    return network().unitStats(rh::AdFormat::Interstitial, "inter-unit").shows;
  }
};

TEST_F(ContinueOfferTest, FallingBelowThreeOpensTheOfferAndSendsThePoliceAway) {
  returningPlayer();
  startLevelEnd();
  callPolice(2);
  beatDown();

  // The blow takes all but 2 hit points, which is under the limit of 3; opening the offer lifts
  // them back to exactly 3, so the player is alive while deciding.
  EXPECT_EQ(playerCharacter->hitPoints, 3.0f);
  EXPECT_FALSE(playerCharacter->isDead());
  EXPECT_TRUE(playerCharacter->invulnerable);
  EXPECT_TRUE(hud->ContinueTimerBool);
  EXPECT_TRUE(isOn("ContinuePopUp"));
  EXPECT_FALSE(isOn("CfpPanel"));
  EXPECT_FALSE(canAttack("NeighbourA"));
  EXPECT_FALSE(anyPoliceOn());
  EXPECT_EQ(SpawnPolice::policeModelCount, 0);
  EXPECT_TRUE(log->contains("ContinueCoroutine"));

  playerCharacter->applyDamage(50);  // invulnerable while the offer is up
  EXPECT_EQ(playerCharacter->hitPoints, 3.0f);
}

TEST_F(ContinueOfferTest, LeftAloneTheCountdownShowsNineToZeroThenTheFailCutsceneOnce) {
  returningPlayer();
  startLevelEnd();
  beatDown();
  EXPECT_EQ(textOf("Countdown"), "10");  // the scene's own number until the first second
  for (int shown = 9; shown >= 0; --shown) {
    // Each round is one second in two parts: at 0.75 s the old number must still be up, at 1 s the
    // next one. The first round sees "10" and then "9"; the tenth ends at 10 s with "0".
    advance(0.75);
    EXPECT_EQ(textOf("Countdown"), std::to_string(shown + 1));
    advance(0.25);
    EXPECT_EQ(textOf("Countdown"), std::to_string(shown));
  }
  // Ran out: the offer goes and the fail cut-scene starts.
  EXPECT_FALSE(isOn("ContinuePopUp"));
  EXPECT_FALSE(isOn("TopBar"));
  EXPECT_FALSE(isOn("Crosshair"));
  EXPECT_FALSE(isOn("NeighbourA"));
  // The overlay is not there at the moment the offer closes; it comes on within the next quarter
  // of a second.
  EXPECT_FALSE(isOn("FailScene"));
  advance(0.25);
  EXPECT_TRUE(isOn("FailScene"));
  // 0.25 s and 6.75 s make 7 s since the countdown ended, still too early for the dialog; it has
  // to be up at 7.25 s.
  advance(6.75);
  EXPECT_FALSE(isOn("GameOverDialog"));
  advance(0.25);
  EXPECT_TRUE(isOn("GameOverDialog"));
  EXPECT_FALSE(isOn("FailScene"));  // the red overlay does not cover the game-over buttons
  EXPECT_EQ(eventCount("LevelFail_00"), 1);
  EXPECT_EQ(engine.timeScale(), 1.0f);  // the cut-scene leaves the time scale alone

  // Long after, also past the end of the level's 60 s clock, nothing ends the level again.
  advance(70);
  // By now 10 + 7.25 + 70 = 87.25 s have passed since the fall, so a level clock still running
  // would have logged a second failure.
  EXPECT_EQ(eventCount("LevelFail_00"), 1);
  EXPECT_FALSE(log->containsSubstring("GameOver:"));
}

TEST_F(ContinueOfferTest, DecliningAtSixStartsTheFailCutsceneAtOnceAndOnlyOnce) {
  returningPlayer();
  startLevelEnd();
  beatDown();
  // Four whole seconds take the countdown from 10 to 6, so the decline comes with time still left
  // on it.
  advance(4);
  ASSERT_EQ(textOf("Countdown"), "6");
  hud->NoThanks();
  EXPECT_FALSE(hud->ContinueTimerBool);
  EXPECT_FALSE(isOn("ContinuePopUp"));
  EXPECT_FALSE(isOn("CfpPanel"));
  advance(0.25);
  EXPECT_TRUE(isOn("FailScene"));
  advance(7);
  EXPECT_TRUE(isOn("GameOverDialog"));
  advance(20);  // the countdown would have run out long ago
  // A countdown left running after the decline would reach zero and log this event a second time.
  EXPECT_EQ(eventCount("LevelFail_00"), 1);
  EXPECT_FALSE(isOn("ContinuePopUp"));
}

TEST_F(ContinueOfferTest, TheFailCutsceneEndsThePlayersPartInTheLevel) {
  returningPlayer();
  startLevelEnd();
  beatDown();
  hud->NoThanks();
  // Both are checked before any time passes: the decline itself must set them, not a later step of
  // the cut-scene.
  EXPECT_TRUE(LevelsController::isGameOver);  // the level clock stops
  EXPECT_TRUE(playerCharacter->isDead());     // no more walking or shooting
  // An ordinary death shows its game-over reason within half a second in the tests below, so one
  // second is enough to catch it, while the cut-scene's own dialog is still about 6 s away.
  advance(1);
  EXPECT_FALSE(isOn("GameOverDialog")) << "the death brings no early game-over screen";
}

TEST_F(ContinueOfferTest, WatchingTheAdvertStopsTheCountdownAndAsksForTheContinueReward) {
  returningPlayer();
  startLevelEnd();
  beatDown();
  advance(2);
  hud->OnContinue();
  // The countdown stops on the press, not on the reward, so it cannot run out underneath the
  // advert.
  EXPECT_FALSE(hud->ContinueTimerBool);
  EXPECT_EQ(AdsManager::rewardType, "continue");
  EXPECT_EQ(AdsManager::reward, 0);
  advance(3);  // the advert plays to its end
  ASSERT_EQ(rewards.size(), 1u);
  EXPECT_EQ(rewards[0].first, "continue");
  // The countdown stopped where it was and never starts the fail cut-scene.
  const std::string stoppedAt = textOf("Countdown");
  // Two seconds were used before the press, leaving 8; waiting 12 more would have run a live
  // countdown down to zero.
  advance(12);
  EXPECT_EQ(textOf("Countdown"), stoppedAt);
  EXPECT_FALSE(isOn("FailScene"));
}

TEST_F(ContinueOfferTest, AnAdvertClosedEarlyLeavesTheOfferUpUntilTheDecline) {
  returningPlayer();
  LevelEndSpec plan;
  // This viewer closes the advert before it has earned its reward, which is why `rewards` stays
  // empty below.
  plan.viewer = rh::AdViewer::Close;
  startLevelEnd(plan);
  beatDown();
  hud->OnContinue();
  // Longer than the full 10 s countdown, so the missing fail cut-scene shows that closing the
  // advert does not start the countdown again. The player can leave the offer by declining.
  advance(15);
  EXPECT_TRUE(rewards.empty());
  EXPECT_TRUE(isOn("ContinuePopUp"));
  EXPECT_TRUE(playerCharacter->invulnerable);
  EXPECT_FALSE(isOn("FailScene"));
  hud->NoThanks();
  advance(0.25);
  EXPECT_TRUE(isOn("FailScene"));
}

TEST_F(ContinueOfferTest, AfterARevivalTheNextFallEndsTheLevelWithoutAnOffer) {
  returningPlayer();
  startLevelEnd();
  beatDown();
  hud->OnContinue();
  advance(3);
  ASSERT_EQ(rewards.size(), 1u);
  // The advert only leaves an entry in `rewards` here, so the test carries out the revival itself.
  revive();

  // Five seconds of grace, then damage and attacks again.
  advance(4.75);
  // Checked at 4.75 s and again at 5 s, which pins the end of the grace period to its last quarter
  // second. Neighbours must stay harmless for just as long as the player cannot be hurt.
  EXPECT_TRUE(playerCharacter->invulnerable);
  EXPECT_FALSE(canAttack("NeighbourA"));
  advance(0.25);
  EXPECT_FALSE(playerCharacter->invulnerable);
  EXPECT_TRUE(canAttack("NeighbourA"));
  EXPECT_TRUE(canAttack("NeighbourB"));

  // Both kinds of advert are made ready again. Without a rewarded one the player would die anyway,
  // and the test could not tell that the used-up revive is what withholds the offer.
  ads->LoadInterstitial();
  ads->LoadRewardedAd();
  advance(0.25);
  ASSERT_TRUE(network().isRewardedReady("reward-unit"));
  const int shownBefore = interstitialsShown();
  callPolice(3);
  // revive() restored full hit points, so this blow again leaves 2, as the first one did.
  beatDown();
  EXPECT_TRUE(playerCharacter->isDead());
  EXPECT_FALSE(isOn("ContinuePopUp"));
  EXPECT_FALSE(anyPoliceOn());
  EXPECT_EQ(SpawnPolice::policeModelCount, 0);
  advance(0.25);
  EXPECT_EQ(interstitialsShown(), shownBefore + 1);
  // The game stands still under the interstitial (2 s here); the game-over screen follows it.
  advance(2.5);
  EXPECT_EQ(gameOverReason(), "Next Time Be Ready");
}

TEST_F(ContinueOfferTest, WithoutAReadyAdvertThePlayerDiesAndTheMissesAreLogged) {
  returningPlayer();
  LevelEndSpec plan;
  startLevelEnd(plan);
  // Both adverts used up, and nothing fills any more.
  rh::AdNetworkSettings empty = network().settings();
  // Set before the loaded adverts are shown, so that a reload after either of them finds nothing
  // to fill it.
  empty.fill = 0.0;
  ASSERT_TRUE(network().setSettings(empty));
  // Showing an advert uses it up. The two are shown one after the other, each with 3 s to finish,
  // so that neither is still on screen when the blow falls.
  network().showRewarded("reward-unit");
  advance(3);
  network().showInterstitial("inter-unit");
  advance(3);
  ASSERT_FALSE(network().shownAd().has_value());
  ASSERT_FALSE(network().isRewardedReady("reward-unit"));
  ASSERT_FALSE(network().isInterstitialReady("inter-unit"));

  beatDown();
  EXPECT_TRUE(playerCharacter->isDead());
  EXPECT_FALSE(isOn("ContinuePopUp"));
  // At least one, because the number of times the game asks for an advert is not part of this
  // rule.
  EXPECT_GE(eventCount("Add_Miss_IsRewarded_Method"), 1);
  EXPECT_GE(eventCount("Add_Miss_Interstitial"), 1);
  advance(0.5);
  EXPECT_EQ(gameOverReason(), "Next Time Be Ready");
}

TEST_F(ContinueOfferTest, WithoutTheAdServiceThePlayerDiesAtOnce) {
  returningPlayer();
  LevelEndSpec plan;
  plan.withAds = false;
  startLevelEnd(plan);
  callPolice(1);
  beatDown();
  // No time is advanced after the blow, so the death has to happen within the hit itself. Only the
  // game-over screen may come later.
  EXPECT_TRUE(playerCharacter->isDead());
  EXPECT_FALSE(isOn("ContinuePopUp"));
  EXPECT_FALSE(anyPoliceOn());
  advance(0.5);
  EXPECT_EQ(gameOverReason(), "Next Time Be Ready");
}

TEST_F(ContinueOfferTest, WithoutAHudTheLayerHookLetsThePlayerDie) {
  // The engine holds just this one object, so there is no HUD to open an offer or to save the
  // player from the hit.
  auto& player = *engine.createObject("Lonely").addComponent<rh::PlayerCharacter>();
  player.applyDamage(99);
  EXPECT_TRUE(player.isDead());
}

// Without an advert to show, both advert buttons say so and change nothing else.
TEST_F(ContinueOfferTest, AdvertButtonsWithoutAnAdvertShowTheirPopup) {
  struct Case {
    const char* button;
    std::function<void(UIController&)> press;
    const char* text;
  };
  // The two texts differ by a space after the comma and are compared exactly as the player sees
  // them.
  const Case cases[] = {
      {"continue", [](UIController& h) { h.OnContinue(); }, "Ad not available, try again later."},
      {"double", [](UIController& h) { h.OnDoubleReward(); }, "Ad not available,try again later"},
  };
  returningPlayer();
  LevelEndSpec plan;
  plan.withAds = false;
  startLevelEnd(plan);
  // The offer is opened directly, because without the ad service a fall kills the player instead
  // of opening it.
  hud->ContinueTimer();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    // Both buttons share this popup; hiding it first keeps the earlier case from passing the check
    // for the later one.
    find("Panel")->setActive(false);
    const int cashBefore = PrefsManager::getTotalCash();
    c.press(*hud);
    EXPECT_TRUE(isOn("Panel"));
    EXPECT_EQ(textOf("Heading"), "Network Error");
    EXPECT_EQ(textOf("Description"), c.text);
    EXPECT_TRUE(hud->ContinueTimerBool) << "the countdown keeps running";
    EXPECT_EQ(PrefsManager::getTotalCash(), cashBefore);
  }
  // No time passed during the presses, so one second takes the countdown from 10 to 9 and proves
  // it is really still running.
  advance(1);
  EXPECT_EQ(textOf("Countdown"), "9");
}

TEST_F(ContinueOfferTest, TheDoubleRewardButtonAsksForTheDoubleAdvert) {
  returningPlayer();
  startLevelEnd();
  hud->OnDoubleReward();
  // The reward types are plain strings compared with their case: "Double" here, "continue" for the
  // revive.
  EXPECT_EQ(AdsManager::rewardType, "Double");
  EXPECT_EQ(AdsManager::reward, 0);
  advance(3);
  ASSERT_EQ(rewards.size(), 1u);
  EXPECT_EQ(rewards[0].first, "Double");
}

// ---- Police and neighbours ----

TEST_F(ContinueOfferTest, PoliceSwitchesTurnModelsOffAndResetTheCount) {
  struct Case {
    const char* name;
    std::function<void(UIController&)> act;
    bool firstStaysOn;
  };
  const Case cases[] = {
      {"OffPoliceModel", [](UIController& h) { h.OffPoliceModel(); }, false},
      {"OffPoliceModelJustOne", [](UIController& h) { h.OffPoliceModelJustOne(); }, true},
  };
  returningPlayer();
  startLevelEnd();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Puts all three models back on, since the case before has switched some of them off.
    callPolice(3);
    c.act(*hud);
    EXPECT_EQ(isOn("Police0"), c.firstStaysOn);
    EXPECT_FALSE(isOn("Police1"));
    EXPECT_FALSE(isOn("Police2"));
    // The count goes to 0 in both cases, even though OffPoliceModelJustOne() leaves Police0
    // standing.
    EXPECT_EQ(SpawnPolice::policeModelCount, 0);
  }
}

TEST_F(ContinueOfferTest, NeighbourSwitchesReachEveryNeighbourByName) {
  returningPlayer();
  startLevelEnd();
  // The operations are run by name, so a renamed one fails here. The checks cross over, attack on
  // A and model on B, then the reverse, so a switch that reached only one neighbour would be
  // noticed.
  for (const char* op : {"neighborAttackFalse", "neighborsModelOff"}) {
    ASSERT_TRUE(hud->runOperation(op)) << op;
  }
  EXPECT_FALSE(canAttack("NeighbourA"));
  EXPECT_FALSE(isOn("NeighbourB"));
  for (const char* op : {"neighborAttackTrue", "neighborsModelOn"}) {
    ASSERT_TRUE(hud->runOperation(op)) << op;
  }
  EXPECT_TRUE(canAttack("NeighbourB"));
  EXPECT_TRUE(isOn("NeighbourA"));
}

// ---- Sprint boost ----

TEST_F(ContinueOfferTest, TheSprintTimerPutsTheSprintSpeedBackEveryTenSeconds) {
  returningPlayer();
  startLevelEnd();
  rh::Walker* walker = playerCharacter->walker();
  ASSERT_NE(walker, nullptr);
  walker->sprintSpeed = 10;
  hud->SprintRewardTimer();
  advance(9.75);
  EXPECT_EQ(walker->sprintSpeed, 10.0f);
  advance(0.25);
  EXPECT_EQ(walker->sprintSpeed, 5.0f);
  // Raised again without a new call to SprintRewardTimer(), so only a timer that started itself
  // again can bring it back to 5.
  walker->sprintSpeed = 10;
  advance(10);
  EXPECT_EQ(walker->sprintSpeed, 5.0f) << "the timer re-arms itself";
}

TEST_F(ContinueOfferTest, TheSprintOfferButtonHidesItselfOnlyWithTheAdService) {
  for (bool withAds : {false, true}) {
    SCOPED_TRACE(withAds ? "with ads" : "without ads");
    LevelEndSpec plan;
    plan.withAds = withAds;
    // The level is loaded afresh for each case, so a button hidden in one cannot carry over into
    // the other.
    loadLevelEnd(plan);
    hud->OnRewardSprint();
    EXPECT_EQ(isOn("SprintRewardButton"), !withAds);
  }
}

}  // namespace
}  // namespace game::level_test
