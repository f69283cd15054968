// The character layer's reports reach the level controller and the HUD through the hooks, and
// do nothing harmful where there is no level controller.

#include "level/level_hooks.h"

#include <gtest/gtest.h>

#include "level_test_support.h"
#include "platform/character/character_health.h"
#include "platform/character/character_hooks.h"
#include "platform/character/player_character.h"
#include "platform/character/weapon.h"
#include "platform/character/weapon_list.h"

namespace game::level_test {
namespace {

// Creates characters and kills them through the character layer, so the reports take the route
// through the installed hooks instead of calling the controller directly.
class HooksTest : public CampaignTest {
 protected:
  // Ten hit points mean that the 50 damage used by the tests kills in one blow. The name matters
  // too: the death of a "ZombieNPC" is judged differently from that of another character.
  rh::CharacterHealth& character(const std::string& name, bool friendly) {
    auto* health = engine.createObject(name).addComponent<rh::CharacterHealth>();
    health->hitPoints = 10;
    health->friendly = friendly;
    return *health;
  }
};

TEST_F(HooksTest, AFriendlyZombieDeathCostsAStarButNotTheLevel) {
  returningPlayer();
  CampaignSpec plan;
  // Three enemies and two friendlies. One dead friendly is below the limit, so it takes the stars
  // from 3 to 2 and no more.
  plan.levels[0].waves = {{3, 2}};
  startLevel(plan);
  character("ZombieNPC", true).applyDamage(50);
  EXPECT_EQ(controller->levelsFriendly, 1);
  EXPECT_EQ(controller->levelsStar, 2);
  EXPECT_FALSE(LevelsController::isGameOver);
  // Two seconds is past the one-second delay of a lost level, so a wrongly started failure would
  // be visible by now.
  advance(2);
  EXPECT_FALSE(isOn("GameOverDialog"));
}

TEST_F(HooksTest, AnyOtherCharacterDeathLosesTheLevelASecondLater) {
  returningPlayer();
  startLevel();
  character("Neighbour", false).applyDamage(50);
  EXPECT_TRUE(LevelsController::isGameOver);
  advance(0.75);
  EXPECT_FALSE(isOn("GameOverDialog"));
  advance(0.25);
  EXPECT_EQ(gameOverReason(), "Next Time Be Ready");
}

TEST_F(HooksTest, AnEnemyZombieDeathChecksCompletion) {
  returningPlayer();
  CampaignSpec plan;
  plan.levels[0].waves = {{1, 0}};
  startLevel(plan);
  // Stands for props that have all reported already; the kill itself must then trigger the
  // completion check.
  controller->wavesEnemy = 0;
  character("ZombieNPC", false).applyDamage(50);
  EXPECT_TRUE(LevelsController::isLevelComplete);
}

TEST_F(HooksTest, AHeadShotCountsAndShowsTheEffect) {
  returningPlayer();
  startLevel();
  rh::CharacterHooks::of(engine).onHeadShot(character("ZombieNPC", false));
  EXPECT_EQ(controller->levelsHeadshot, 1);
  EXPECT_TRUE(isOn("HeadShotEffect"));
}

TEST_F(HooksTest, ThePlayersDeathLosesTheLevelHalfASecondLater) {
  returningPlayer();
  startLevel();
  // This scene's PlayerRoot has no PlayerCharacter, so the test adds one before it can die.
  auto* player = find("PlayerRoot")->addComponent<rh::PlayerCharacter>();
  player->die();
  EXPECT_TRUE(LevelsController::isGameOver);
  advance(0.5);
  EXPECT_EQ(gameOverReason(), "Next Time Be Ready");
}

TEST_F(HooksTest, AWeaponChangeTogglesTheMeleeButtons) {
  returningPlayer();
  load();
  auto* list = find("Player")->getComponent<rh::WeaponList>();
  // Eight slots make index 7 valid; the slots in between stay without a weapon.
  list->weapons.resize(8);
  for (int number : {3, 7}) {
    auto* weapon = engine.createObject("Weapon" + std::to_string(number), find("Player"))
                       .addComponent<rh::Weapon>();
    weapon->weaponNumber = number;
    list->weapons[static_cast<size_t>(number)] = weapon;
  }
  // Weapon 7 hides both buttons and weapon 3 brings them back. Starting with the hiding case shows
  // that the second selection really switches them on.
  list->selectWeapon(7);
  EXPECT_FALSE(isOn("BtnReload"));
  EXPECT_FALSE(isOn("BtnZoom"));
  list->selectWeapon(3);
  EXPECT_TRUE(isOn("BtnReload"));
  EXPECT_TRUE(isOn("BtnZoom"));
}

TEST_F(HooksTest, TheZoomUsesTheLevelsWeaponList) {
  returningPlayer();
  load();
  EXPECT_EQ(rh::CharacterHooks::of(engine).zoomWeaponList(),
            find("Player")->getComponent<rh::WeaponList>());
}

TEST_F(HooksTest, WithoutAControllerTheReportsChangeNothingAndTheZoomUsesThePlayersList) {
  CampaignSpec plan;
  plan.withController = false;
  load(plan);
  // Makes sure no controller is left from an earlier test; otherwise the reports below would reach
  // it and the test would prove nothing.
  ASSERT_FALSE(LevelsController::instence);
  auto& zombie = character("Neighbour", true);
  zombie.applyDamage(50);
  rh::CharacterHooks::of(engine).onHeadShot(zombie);
  EXPECT_TRUE(isOn("HeadShotEffect"));  // the HUD still shows it

  auto* player = find("PlayerRoot")->addComponent<rh::PlayerCharacter>();
  auto* ownList = find("PlayerRoot")->addComponent<rh::WeaponList>();
  player->weapons = ownList;
  // With no level list to use, the zoom falls back to the list set on the player, which is why
  // that list is assigned first.
  EXPECT_EQ(rh::CharacterHooks::of(engine).zoomWeaponList(), ownList);
  player->die();
  advance(2);
  EXPECT_FALSE(isOn("GameOverDialog"));
}

}  // namespace
}  // namespace game::level_test
