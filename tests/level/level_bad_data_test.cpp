// Bad stored progress and bad scene data: a clear line and a level that still runs (or at least
// does not crash) instead of an out-of-range level, a missing Level or missing references.

#include <gtest/gtest.h>

#include "level_test_support.h"
#include "platform/character/weapon_list.h"

namespace game::level_test {
namespace {

using BadDataTest = CampaignTest;

// Builds a campaign of exactly count levels. The assign replaces whatever levels a new
// CampaignSpec holds, so levels(0) really gives none. Each level gets its own message, "Level 0",
// "Level 1" and so on, which lets a test tell from the screen which one is being played.
CampaignSpec levels(int count) {
  CampaignSpec plan;
  plan.levels.assign(static_cast<size_t>(count), LevelSpec{});
  for (int i = 0; i < count; ++i) plan.levels[i].message = "Level " + std::to_string(i);
  return plan;
}

// The stored level is mended and written back, so the level end records results under the
// level actually played.
TEST_F(BadDataTest, OutOfRangeStoredLevelsPlayTheNearestLevel) {
  struct Case {
    const char* name;
    int stored;
    int played;
    rh::LogLevel level;
    const char* line;
  };
  // With three levels the playable indexes are 0 to 2. A stored 3 is one past the end, which is
  // how a finished campaign looks, so it is logged as Info only. -4 and 57 cannot come from normal
  // play and are logged as errors; they end at 0 and 2.
  for (const Case& c :
       {Case{"campaign finished", 3, 2, rh::LogLevel::Info, "every level is completed"},
        Case{"negative", -4, 0, rh::LogLevel::Error, "stored current level -4 is negative"},
        Case{"far beyond", 57, 2, rh::LogLevel::Error, "stored current level 57 is beyond"}}) {
    SCOPED_TRACE(c.name);
    rh::ScopedLogCapture capture;
    // Every case has its own engine and log capture, so neither the mended store value nor a log
    // line of one case can satisfy the next.
    rh::Engine local;
    CampaignTest::registerTypes();
    local.store().setInt("FirstCutScene", 1);
    local.store().setInt("CurrentLevel", c.stored);
    ASSERT_TRUE(local.loadSceneFromText("Gameplay", campaignScene(levels(3))));
    const auto* loaded = local.find("Controller")->getComponent<LevelsController>();
    EXPECT_EQ(loaded->playingLevelIndex(), c.played);
    EXPECT_EQ(
        loaded->currentLevel.get(),
        local.findIncludingInactive("Level" + std::to_string(c.played))->getComponent<Level>());
    // The default of -99 matches no played level, so a key that was lost rather than written back
    // fails here too.
    EXPECT_EQ(local.store().getInt("CurrentLevel", -99), c.played);
    bool logged = false;
    for (const auto& e : capture->entries()) {
      // Severity and text must match in the same entry; the right words at the wrong level do not
      // count.
      logged = logged || (e.level == c.level && e.text.find(c.line) != std::string::npos);
    }
    EXPECT_TRUE(logged);
    local.frame(kStep);
    EXPECT_EQ(local.findIncludingInactive("StartText")->getComponent<rh::Text>()->text,
              "Level " + std::to_string(c.played));
  }
}

// A controller that cannot start its level reports it and then survives everything the rest
// of the game may do to it.
void pokeEverything(CampaignTest& t, LevelsController& c) {
  // The start button comes before the gameplay events, and the three seconds come last, so a clock
  // that did start shows three more ticks by the time the caller looks.
  t.engine.frame(kStep);
  t.hud->OnCLickLevelStart();
  t.hud->GUIOn();
  c.OnPropDestroyed();
  c.OnCharacterKilled("ZombieNPC", false);
  c.OnHeadShot();
  c.checkIsLevelComplete();
  c.OnLevelOn();
  t.hud->TimeOne();
  t.advance(3);
}

TEST_F(BadDataTest, NoLevelObjectsAtAll) {
  returningPlayer();
  load(levels(0));
  EXPECT_TRUE(log->containsSubstring("no level objects in levels"));
  EXPECT_EQ(controller->currentLevel.get(), nullptr);
  pokeEverything(*this, *controller);
  // No tick may be left scheduled, since there is no level for it to count for.
  EXPECT_FALSE(controller->isCallPending("levelsCountDownTime"));
  EXPECT_FALSE(LevelsController::isLevelComplete);
}

TEST_F(BadDataTest, ALevelObjectWithoutALevel) {
  returningPlayer();
  CampaignSpec plan = levels(1);
  plan.levels[0].type = "";
  load(plan);
  // The object is still found by its index and switched on; only the component lookup on it fails.
  EXPECT_TRUE(isOn("Level0"));
  EXPECT_TRUE(log->containsSubstring("\"Level0\" (level 0) has no Level component"));
  pokeEverything(*this, *controller);
  EXPECT_FALSE(controller->isCallPending("levelsCountDownTime"));
  EXPECT_TRUE(log->containsSubstring("the clock is not started"));
}

TEST_F(BadDataTest, ALevelWithoutWavesRunsButCannotBeCompleted) {
  returningPlayer();
  CampaignSpec plan = levels(1);
  plan.levels[0].waves.clear();
  load(plan);
  EXPECT_TRUE(log->containsSubstring("level 0 has no waves"));
  EXPECT_EQ(controller->wavesEnemy, 0);
  pokeEverything(*this, *controller);
  EXPECT_EQ(controller->levelsWave, 0);
  // Zero enemies left in a level without waves must not be taken for a cleared level, even after
  // the kills and the direct checkIsLevelComplete() call.
  EXPECT_FALSE(LevelsController::isLevelComplete);
  EXPECT_EQ(controller->levelsTime, 56);  // the clock runs: 59 at the start, three ticks since
}

TEST_F(BadDataTest, AMissingPlayerWeaponListIsTakenFromThePlayerObject) {
  returningPlayer();
  // Gun 3 differs from gun 1, which the test without a player sees selected, so firstWeapon can be
  // 3 only if the stored choice reached the list that was found.
  store().setInt("SelectedGun", 3);
  CampaignSpec plan;
  plan.playerReferenced = false;
  load(plan);
  EXPECT_TRUE(log->containsSubstring("player (the weapon list) is not set"));
  const auto* list = find("Player")->getComponent<rh::WeaponList>();
  EXPECT_EQ(controller->player.get(), list);
  EXPECT_EQ(list->firstWeapon, 3);
}

TEST_F(BadDataTest, NoPlayerAtAllLeavesTheLevelPlayable) {
  returningPlayer();
  CampaignSpec plan;
  plan.playerReferenced = false;
  // Both references are dropped here. With only playerReferenced off, the list would still be
  // found on the player object, as in the test above.
  plan.ourPlayerReferenced = false;
  startLevel(plan);
  EXPECT_TRUE(log->containsSubstring("no player weapon list; selected gun 1 is not equipped"));
  EXPECT_TRUE(log->containsSubstring("ourPlayer is not set"));
  // The first tick has run, so the missing player did not stop the clock from starting.
  EXPECT_EQ(controller->levelsTime, 59);
}

TEST_F(BadDataTest, AScopeIndexBeyondTheImagesKeepsTheOverlay) {
  returningPlayer();
  store().setInt("SelectedGun", 9);
  load();
  EXPECT_TRUE(log->containsSubstring("no scope image for gun 9"));
  // The gun is equipped all the same; only its scope picture is missing.
  EXPECT_EQ(find("Player")->getComponent<rh::WeaponList>()->firstWeapon, 9);
}

TEST_F(BadDataTest, AMissingStartPointLeavesThePlayerWhereItIs) {
  returningPlayer();
  CampaignSpec plan;
  plan.levels[0].withStart = false;
  load(plan);
  EXPECT_TRUE(log->containsSubstring("level 0 has no playerStartPosition"));
  EXPECT_EQ(find("PlayerRoot")->transform().position(), glm::vec3(0.0f));
}

TEST_F(BadDataTest, WithoutTheHudReferenceTheLiveHudIsUsed) {
  returningPlayer();
  CampaignSpec plan;
  plan.hudReferenced = false;
  startLevel(plan);
  EXPECT_TRUE(log->containsSubstring("_UIController is not set"));
  controller->OnPlayerDied();
  advance(0.5);
  // The reason reaches the game-over screen although the controller's own HUD reference was never
  // set.
  EXPECT_EQ(gameOverReason(), "Next Time Be Ready");
}

TEST_F(BadDataTest, WithoutAnyHudTheControllerSkipsItsScreens) {
  returningPlayer();
  CampaignSpec plan;
  plan.hudReferenced = false;
  load(plan);
  engine.destroy(*find("HUD"));
  // The frame lets the destruction finish, so that the next line can insist that no live HUD is
  // left to fall back on.
  engine.frame(kStep);
  ASSERT_FALSE(UIController::instence);
  // Without a HUD there is no start button to press, so the test sets the time running and calls
  // the tick by hand.
  engine.setTimeScale(1.0f);
  controller->levelsCountDownTime();
  controller->OnPlayerDied();
  advance(1);
  EXPECT_TRUE(log->containsSubstring("no HUD (UIController) to show the game-over screen"));
}

TEST_F(BadDataTest, WithoutTheCutSceneObjectTheHudComesBackByItself) {
  // returningPlayer() is left out on purpose: the cut scene is still due, and its object is what
  // this scene lacks.
  store().setInt("CurrentLevel", 0);
  CampaignSpec plan;
  plan.withCutScene = false;
  load(plan);
  engine.frame(kStep);
  // The panel is still hidden after one frame and must be back within the next two seconds, with
  // the fade gone.
  EXPECT_FALSE(isOn("CfpPanel"));
  advance(2);
  EXPECT_TRUE(log->containsSubstring("startCutScene is not set"));
  EXPECT_TRUE(isOn("CfpPanel"));
  EXPECT_TRUE(isOn("StartDialog"));
  EXPECT_FALSE(isOn("FadeImage"));
  // Game time stands still while the start dialog waits for the player.
  EXPECT_EQ(engine.timeScale(), 0.0f);
}

}  // namespace
}  // namespace game::level_test
