// The level controller's set-up and start: the level and gun chosen from the store, what is
// switched on, the player's start, the clear-store option, the hints of the first levels and
// the opening cut-scene of the very first level.

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "level_test_support.h"
#include "platform/character/weapon_list.h"
#include "platform/math/mathx.h"
#include "platform/ui/image.h"
#include "world/spawn_police.h"

namespace game::level_test {
namespace {

using SetupTest = CampaignTest;

CampaignSpec threeLevels() {
  CampaignSpec plan;
  plan.levels.assign(3, LevelSpec{});
  plan.levels[1].waves = {{4, 1}, {2, 2}};
  plan.levels[1].cashFor1Star = 250;
  plan.levels[1].levelTime = 90;
  plan.levels[1].time3 = 70;
  plan.levels[1].time2 = 35;
  plan.levels[1].message = "Level two";
  plan.initialFriendly = 1;
  return plan;
}

rh::Image* scope(CampaignTest& t, int i) {
  return t.find("Scope" + std::to_string(i))->getComponent<rh::Image>();
}

TEST_F(SetupTest, ShowsOnlyTheStoredLevelAndCopiesItsSettings) {
  returningPlayer(1);
  store().setInt("SelectedGun", 2);
  load(threeLevels());

  EXPECT_EQ(LevelsController::instence.get(), controller);
  EXPECT_FALSE(isOn("Level0"));
  EXPECT_TRUE(isOn("Level1"));
  EXPECT_FALSE(isOn("Level2"));
  EXPECT_EQ(controller->currentLevel.get(), find("Level1")->getComponent<Level>());
  EXPECT_EQ(controller->levelsWave, 0);
  EXPECT_EQ(controller->levelsStar, 3);
  EXPECT_EQ(controller->wavesEnemy, 4);
  EXPECT_EQ(controller->levelsFriendly, 1 + 1 + 2);  // the scene's value plus every wave's
  EXPECT_EQ(controller->levelsTime, 90);
  EXPECT_EQ(controller->levelsMin3StarTime, 70);
  EXPECT_EQ(controller->levelsMin2StarTime, 35);
  EXPECT_EQ(controller->levelsReward, 250);
  EXPECT_TRUE(isOn("L1Wave0"));
  EXPECT_FALSE(isOn("L1Wave1"));
  EXPECT_TRUE(isOn("Environment"));
  EXPECT_TRUE(isOn("Pigeons"));
  EXPECT_EQ(store().getInt("IsFirstTime", -1), 0);

  const auto* weapons = find("Player")->getComponent<rh::WeaponList>();
  EXPECT_EQ(weapons->firstWeapon, 2);
  EXPECT_EQ(weapons->zoomOverlay.get(), scope(*this, 2));
  EXPECT_EQ(controller->playingLevelIndex(), 1);
}

TEST_F(SetupTest, PlacesThePlayerAtTheLevelStart) {
  returningPlayer(1);
  load(threeLevels());
  const rh::Transform& root = find("PlayerRoot")->transform();
  const rh::Transform& start = find("L1Start")->transform();
  EXPECT_NEAR(glm::distance(root.position(), glm::vec3(4, 0, -2)), 0.0f, 1e-5f);
  EXPECT_NEAR(std::abs(glm::dot(root.rotation(), start.rotation())), 1.0f, 1e-5f);
  EXPECT_NEAR(root.eulerAngles().y, 90.0f, 1e-3f);
}

TEST_F(SetupTest, StartOpensTheStartDialogWithTheLevelMessage) {
  returningPlayer(1);
  load(threeLevels());
  EXPECT_FALSE(isOn("StartDialog"));
  engine.frame(kStep);
  EXPECT_TRUE(isOn("StartDialog"));
  EXPECT_EQ(textOf("StartText"), "Level two");
  EXPECT_EQ(engine.timeScale(), 0.0f);  // waiting, frozen, for the start button
}

TEST_F(SetupTest, ClearStoreStartsFromTheFirstLevelWithTheDefaultGun) {
  returningPlayer(2);
  store().setInt("SelectedGun", 3);
  store().setInt("PlayerTotalCash", 900);
  CampaignSpec plan = threeLevels();
  plan.clearStore = true;
  load(plan);

  EXPECT_TRUE(isOn("Level0"));
  EXPECT_FALSE(isOn("Level2"));
  EXPECT_FALSE(store().has("PlayerTotalCash"));
  const auto* weapons = find("Player")->getComponent<rh::WeaponList>();
  EXPECT_EQ(weapons->firstWeapon, 1);
  EXPECT_EQ(weapons->zoomOverlay.get(), scope(*this, 1));

  // The cleared store has no cut-scene mark, so the opening cut-scene plays, and at normal
  // speed although the HUD had frozen the game before the store was cleared.
  engine.frame(kStep);
  EXPECT_EQ(store().getInt("FirstCutScene", 0), 1);
  EXPECT_EQ(engine.timeScale(), 1.0f);
  advance(2.0);
  EXPECT_TRUE(isOn("StartCutScene"));
}

// Only the first three levels switch on their hints at the start.
TEST_F(SetupTest, IndicatorsShowOnTheFirstThreeLevelsOnly) {
  for (int index = 0; index <= 3; ++index) {
    SCOPED_TRACE("level " + std::to_string(index));
    rh::Engine local;
    CampaignTest::registerTypes();
    local.store().setInt("FirstCutScene", 1);
    local.store().setInt("CurrentLevel", index);
    CampaignSpec plan;
    plan.levels.assign(4, LevelSpec{});
    ASSERT_TRUE(local.loadSceneFromText("Gameplay", campaignScene(plan)));
    rh::SceneObject* indicator =
        local.findIncludingInactive("L" + std::to_string(index) + "Indicator");
    ASSERT_NE(indicator, nullptr);
    EXPECT_FALSE(indicator->activeSelf());
    local.frame(kStep);
    EXPECT_EQ(indicator->activeSelf(), index <= 2);
  }
}

TEST_F(SetupTest, FirstLevelEverPlaysTheCutSceneBeforeTheStartDialog) {
  store().setInt("CurrentLevel", 0);  // no "FirstCutScene": never played
  load();
  EXPECT_EQ(engine.timeScale(), 1.0f);

  engine.frame(kStep);
  EXPECT_EQ(store().getInt("FirstCutScene", 0), 1);
  EXPECT_FALSE(isOn("CfpPanel"));
  EXPECT_FALSE(isOn("TopBar"));
  EXPECT_TRUE(isOn("FadeImage"));
  EXPECT_FALSE(isOn("StartDialog"));
  EXPECT_FALSE(isOn("L0Indicator"));

  advance(1.75);
  EXPECT_FALSE(isOn("StartCutScene"));
  advance(0.25);
  EXPECT_TRUE(isOn("StartCutScene"));
  EXPECT_FALSE(isOn("FadeImage"));
  EXPECT_FALSE(isOn("StartDialog"));

  // The cut-scene's last object brings the HUD back; a scene event shows the hints.
  hud->GUIOn();
  EXPECT_TRUE(isOn("CfpPanel"));
  EXPECT_TRUE(isOn("TopBar"));
  EXPECT_TRUE(isOn("StartDialog"));
  EXPECT_EQ(textOf("StartText"), "Smash the kitchen");
  EXPECT_EQ(engine.timeScale(), 0.0f);
  controller->OnLevelOn();
  EXPECT_TRUE(isOn("L0Indicator"));
}

TEST_F(SetupTest, TheNextLoadSkipsTheCutScene) {
  store().setInt("CurrentLevel", 0);
  load();
  engine.frame(kStep);
  ASSERT_TRUE(engine.loadSceneFromText("Gameplay", campaignScene({})));
  engine.frame(kStep);
  EXPECT_TRUE(isOn("StartDialog"));
  EXPECT_FALSE(isOn("FadeImage"));
  EXPECT_EQ(engine.timeScale(), 0.0f);
}

TEST_F(SetupTest, EnablingClearsBothEndFlags) {
  LevelsController::isGameOver = true;
  LevelsController::isLevelComplete = true;
  returningPlayer();
  load();
  EXPECT_FALSE(LevelsController::isGameOver);
  EXPECT_FALSE(LevelsController::isLevelComplete);
}

// However the last level was left (next level, home or replay), the police spawner starts
// every level with no models shown, so the new level gets its police.
TEST_F(SetupTest, EveryLevelStartsWithNoPoliceShown) {
  for (int shown : {1, 3}) {
    SCOPED_TRACE(shown);
    SpawnPolice::policeModelCount = shown;
    returningPlayer(0);
    load();
    EXPECT_EQ(SpawnPolice::policeModelCount, 0);
  }
}

}  // namespace
}  // namespace game::level_test
