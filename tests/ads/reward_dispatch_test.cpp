// The reward dispatch, kind by kind: what each grants, shows and logs, what it does when the
// screen it needs is not loaded, and that kinds are matched exactly.

#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/media/material.h"
#include "platform/store/key_value_store.h"
#include "reward_test_support.h"
#include "state/constants.h"

namespace game::reward_test {
namespace {

constexpr const char* kCongratulations = "祝贺你";

class RewardDispatch : public RewardTest {
 protected:
  // The menu gets its dialog by direct assignment, and the dialog starts active. A test can
  // therefore tell that a reward closed it by seeing activeSelf() turn false on the returned
  // object.
  rh::SceneObject& addMenuWithFreeCashDialog() {
    rh::SceneObject& dialog = engine.createObject("FreeCashDialoge");
    MainUIController* menu = engine.createObject("Menu").addComponent<MainUIController>();
    menu->FreeCashDialoge = dialog;
    return dialog;
  }
};

// ---- Cash ----

TEST_F(RewardDispatch, CashAddsTheAmountClosesTheFreeCashDialogAndSaysSo) {
  rh::SceneObject& dialog = addMenuWithFreeCashDialog();
  const int before = cash();
  // Drops what building the menu and reading the cash may have logged, so the log checks below can
  // only match lines from the dispatch.
  log->clear();

  Constants::RewardedAd("Cash", 1000);

  EXPECT_EQ(cash(), before + 1000);
  EXPECT_FALSE(dialog.activeSelf());
  EXPECT_TRUE(popupShown());
  EXPECT_EQ(popupHeading(), kCongratulations);
  EXPECT_EQ(popupText(), "1000 cash has been added");
  EXPECT_TRUE(log->contains("Cash"));
  EXPECT_TRUE(log->contains("Set Reward here and uncomment this : Reward = 1000"));
}

// Differs from "Cash" in one letter but is a kind of its own: same payment and same closed dialog,
// with no popup.
TEST_F(RewardDispatch, LowerCaseCashAddsTheAmountSilently) {
  rh::SceneObject& dialog = addMenuWithFreeCashDialog();
  const int before = cash();
  log->clear();

  Constants::RewardedAd("cash", 250);

  EXPECT_EQ(cash(), before + 250);
  EXPECT_FALSE(dialog.activeSelf());
  EXPECT_FALSE(popupShown());
  EXPECT_TRUE(log->contains("250"));
}

// No menu is created here, so there is no dialog to close. The payment must not depend on that
// step: 300 arrives for both kinds and the log tells that the menu was absent.
TEST_F(RewardDispatch, CashKindsStillPayWithoutTheMainMenu) {
  const struct {
    const char* kind;
    bool popup;
  } cases[] = {{"Cash", true}, {"cash", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    // Hides the popup left open by the "Cash" case. Without this the "cash" case would still find
    // it showing and fail its check for no popup.
    engine.findIncludingInactive("Panel")->setActive(false);
    log->clear();
    const int before = cash();
    Constants::RewardedAd(c.kind, 300);
    EXPECT_EQ(cash(), before + 300);
    EXPECT_EQ(popupShown(), c.popup);
    EXPECT_TRUE(log->containsSubstring("without the main menu"));
  }
}

// ---- Double ----

TEST_F(RewardDispatch, DoublePaysTheLevelRewardAgainAndShowsTwiceIt) {
  HudParts parts = addHud();
  // The three parts add up to 200 + 60 + 40 = 300, which is the sum the reward pays a second time.
  parts.hud->levelReward = 200;
  parts.hud->headShotReward = 60;
  parts.hud->savedFriendlyReward = 40;
  PrefsManager::setTotalCash(300);  // what the level end paid
  const int before = cash();
  log->clear();

  // The amount passed is 0, so the 300 can only come from the HUD's own reward fields.
  Constants::RewardedAd("Double", 0);

  // The balance goes from 300 to 600, a gain of one level reward, while both labels show the
  // doubled total of 2 x 300 = 600.
  EXPECT_EQ(cash(), before + 300);
  EXPECT_EQ(parts.cashText->text, "600");
  // The leading "YOU GET " is the text addHud() puts in this label beforehand.
  EXPECT_EQ(parts.successText->text, "YOU GET REWARD MONEY OF 600");
  EXPECT_TRUE(log->contains("Here"));
  EXPECT_TRUE(popupShown());
  EXPECT_EQ(popupHeading(), kCongratulations);
  EXPECT_EQ(popupText(), "Double cash reward has been added");
}

// ---- Sprint ----

TEST_F(RewardDispatch, SprintRaisesTheSprintSpeedUntilTheHudsTimerPutsItBack) {
  HudParts parts = addHud();
  engine.frame(kStep);
  // Pins the normal speed first, because the last check relies on 5 being the value that the timer
  // restores.
  ASSERT_FLOAT_EQ(parts.walker->sprintSpeed, 5.0f);

  Constants::RewardedAd("Sprint", 0);

  EXPECT_FLOAT_EQ(parts.walker->sprintSpeed, 10.0f);
  // Stops just short of the 10 s limit. The next four frames reach 10.2 s, so neither check sits
  // exactly on the limit, where rounding of the 0.1 s steps could decide it.
  engine.runFrames(98, kStep);  // 9.8 s
  EXPECT_FLOAT_EQ(parts.walker->sprintSpeed, 10.0f);
  engine.runFrames(4, kStep);  // past 10 s
  EXPECT_FLOAT_EQ(parts.walker->sprintSpeed, 5.0f);
  EXPECT_FALSE(popupShown());
}

// ---- continue ----

TEST_F(RewardDispatch, ContinueRevivesThePlayerAndEndsTheOffer) {
  HudParts parts = addHud();
  rh::SceneObject& failScene = engine.createObject("FailScene");
  // Starts hidden, so finding it active at the end of the test would mean that the offer had run
  // out.
  failScene.setActive(false);
  parts.hud->failScene = failScene;
  engine.frame(kStep);
  // A sprint boost is running, then the player falls and the offer counts down.
  parts.hud->SprintRewardTimer();
  // The timer was started directly and not through the "Sprint" reward, so the boosted speed is
  // set by hand.
  parts.walker->sprintSpeed = 10.0f;
  parts.player->hitPoints = 3.0f;
  parts.hud->ContinueTimer();
  parts.gameOver->setActive(true);
  // Three seconds into the countdown, the asserts below confirm the state that the reward has to
  // undo: offer showing, controls hidden, player invulnerable. If one of them did not hold, the
  // later checks could pass without the reward doing anything.
  engine.runFrames(30, kStep);
  ASSERT_TRUE(parts.continueOffer->activeSelf());
  ASSERT_FALSE(parts.controls->activeSelf());
  ASSERT_TRUE(parts.player->invulnerable);
  log->clear();

  Constants::RewardedAd("continue", 0);

  EXPECT_TRUE(log->contains("Continue_reward"));
  EXPECT_TRUE(parts.hud->IsContinued);
  EXPECT_FALSE(parts.hud->ContinueTimerBool);
  EXPECT_TRUE(parts.controls->activeSelf());
  EXPECT_FALSE(parts.continueOffer->activeSelf());
  EXPECT_FALSE(parts.gameOver->activeSelf());
  EXPECT_FLOAT_EQ(parts.player->hitPoints, parts.player->maxHitPoints);
  EXPECT_TRUE(popupShown());
  EXPECT_EQ(popupHeading(), kCongratulations);
  EXPECT_EQ(popupText(), "Player Revived Successfully");

  // The post-revive wait runs: 5 s later the player can be hurt again.
  EXPECT_TRUE(parts.player->invulnerable);
  // 52 frames are 5.2 s, a little over the 5 s wait.
  engine.runFrames(52, kStep);
  EXPECT_FALSE(parts.player->invulnerable);
  // Every other sequence on the HUD was stopped: the offer never runs out into the fail
  // cut-scene, and the sprint timer no longer resets the speed.
  engine.runFrames(100, kStep);
  // By now 30 + 52 + 100 frames, or 18.2 s, have passed since the sprint timer started. A timer
  // still running would have put the speed back to 5 after 10 s.
  EXPECT_FALSE(failScene.activeSelf());
  EXPECT_FLOAT_EQ(parts.walker->sprintSpeed, 10.0f);
}

// ---- Silver ----

struct SilverFixture {
  std::vector<std::shared_ptr<rh::Material>> silver;
  std::vector<std::shared_ptr<rh::Material>> live;

  SilverFixture(size_t silverCount, size_t liveCount) {
    for (size_t k = 0; k < silverCount; ++k) {
      auto m = std::make_shared<rh::Material>();
      m->setName("silver " + std::to_string(k));
      m->color = glm::vec4(0.1f * static_cast<float>(k + 1), 0.5f, 0.5f, 1.0f);
      // Encodes the entry's index as index + 1, which skinOf() turns back: silver 2 carries 3, and
      // 3 - 1 gives 2.
      m->setFloat("metallic", static_cast<float>(k + 1));
      m->shader = "Silver";
      silver.push_back(m);
    }
    for (size_t k = 0; k < liveCount; ++k) {
      auto m = std::make_shared<rh::Material>();
      m->setName("live " + std::to_string(k));
      live.push_back(m);
    }
  }
  // The silver entry a live entry now carries, or -1 when it is untouched.
  int skinOf(size_t liveIndex) const {
    // Relies on a skinned live material having taken over both the shader and the metallic value.
    // Live entries are built with only a name, so a shader other than "Silver" means that no skin
    // was applied.
    const rh::Material& m = *live[liveIndex];
    if (m.shader != "Silver") return -1;
    return static_cast<int>(m.getFloat("metallic")) - 1;
  }
};

// Guns 1 and 2 own one live material each and guns 3 to 5 own two, so gun 4 maps to live entries 4
// and 5 with silver 3. Selections 0, 6 and -1 have no skin: no material changes and no unlock is
// saved, yet the popup still appears.
TEST_F(RewardDispatch, SilverSkinsTheSelectedGunsLiveMaterials) {
  const struct {
    int gun;
    std::set<size_t> live;
    int silver;
  } cases[] = {
      {1, {0}, 0},    {2, {1}, 1}, {3, {2, 3}, 2}, {4, {4, 5}, 3},
      {5, {6, 7}, 4}, {0, {}, -1}, {6, {}, -1},    {-1, {}, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("gun " + std::to_string(c.gun));
    // Unlocks are kept in the store, so without this SilverGun1 from the first case would still
    // read 1 in the second.
    engine.store().deleteAll();
    SilverFixture materials(5, 8);
    WeaponSelection* shop = engine.createObject("Shop").addComponent<WeaponSelection>();
    shop->SilverMaterials = materials.silver;
    shop->OriginalMaterials = materials.live;
    PrefsManager::setSelectedGun(c.gun);
    engine.findIncludingInactive("Panel")->setActive(false);

    Constants::RewardedAd("Silver", 0);

    for (size_t k = 0; k < materials.live.size(); ++k) {
      EXPECT_EQ(materials.skinOf(k), c.live.count(k) ? c.silver : -1) << "live entry " << k;
      EXPECT_EQ(materials.live[k]->name(), "live " + std::to_string(k)) << "names are kept";
    }
    // Looks past both ends of the valid guns, so an unlock saved under a neighbouring or invalid
    // number is caught too.
    for (int gun = -1; gun <= 8; ++gun) {
      const std::string key = "SilverGun" + std::to_string(gun);
      EXPECT_EQ(engine.store().getInt(key, 0), gun == c.gun && c.silver >= 0 ? 1 : 0) << key;
    }
    EXPECT_TRUE(popupShown());
    EXPECT_EQ(popupHeading(), kCongratulations);
    EXPECT_EQ(popupText(), "New Skins Unlocked");
    engine.destroy(shop->object());
    // The destroy takes effect at the end of a frame, so one has to run before the next case adds
    // its own shop.
    engine.frame(kStep);
  }
}

TEST_F(RewardDispatch, SilverWithShortListsOrNoShopStillSavesTheUnlock) {
  SilverFixture materials(2, 4);  // gun 4 needs silver 3 and live 4 and 5
  WeaponSelection* shop = engine.createObject("Shop").addComponent<WeaponSelection>();
  shop->SilverMaterials = materials.silver;
  shop->OriginalMaterials = materials.live;
  PrefsManager::setSelectedGun(4);
  Constants::RewardedAd("Silver", 0);
  EXPECT_EQ(engine.store().getInt("SilverGun4", 0), 1);
  // Two silver and four live entries end at indices 1 and 3, so everything gun 4 needs is out of
  // range. The skinning is skipped as a whole while the unlock is still saved.
  for (size_t k = 0; k < materials.live.size(); ++k) EXPECT_EQ(materials.skinOf(k), -1);
  EXPECT_EQ(popupText(), "New Skins Unlocked");

  engine.destroy(shop->object());
  engine.frame(kStep);
  log->clear();
  PrefsManager::setSelectedGun(2);
  Constants::RewardedAd("Silver", 0);
  EXPECT_EQ(engine.store().getInt("SilverGun2", 0), 1);
  EXPECT_TRUE(log->containsSubstring("without the weapon shop"));
}

// ---- UnlockNextWeapon ----

TEST_F(RewardDispatch, UnlockNextWeaponAddsTheAmountAsDamageInTheOpenWorld) {
  OpenworldLevel* openWorld = engine.createObject("OpenWorld").addComponent<OpenworldLevel>();
  openWorld->gungame.resize(3);
  // The current gunlevel is 1, so only entry 1 may change: 50000 - 20000 = 30000. Entry 2 is there
  // to show that later guns keep their points.
  openWorld->gungame[1].gunsPoint = 50000;
  openWorld->gungame[2].gunsPoint = 70000;
  ASSERT_EQ(openWorld->gunlevel, 1);

  Constants::RewardedAd("UnlockNextWeapon", 20000);

  EXPECT_FLOAT_EQ(openWorld->gungame[1].gunsPoint, 30000.0f);
  EXPECT_FLOAT_EQ(openWorld->gungame[2].gunsPoint, 70000.0f);
  EXPECT_FALSE(popupShown());
}

// ---- Screens that are not there, and kinds that match nothing ----

TEST_F(RewardDispatch, HudKindsWithoutTheHudGrantNothing) {
  // The amount of 500 would show up in the cash if one of these kinds paid it without its screen.
  for (const char* kind : {"Sprint", "continue", "Double"}) {
    SCOPED_TRACE(kind);
    log->clear();
    const int before = cash();
    Constants::RewardedAd(kind, 500);
    EXPECT_EQ(cash(), before);
    EXPECT_FALSE(popupShown());
    EXPECT_TRUE(log->containsSubstring("without the in-level HUD"));
  }
}

// Every screen is present and given values that a wrong match would visibly change. With
// levelReward at 100, for example, a "double" taken for "Double" would raise the cash.
TEST_F(RewardDispatch, UnknownEmptyAndMiscasedKindsGrantNothing) {
  HudParts parts = addHud();
  parts.hud->levelReward = 100;
  rh::SceneObject& dialog = addMenuWithFreeCashDialog();
  SilverFixture materials(5, 8);
  WeaponSelection* shop = engine.createObject("Shop").addComponent<WeaponSelection>();
  shop->SilverMaterials = materials.silver;
  shop->OriginalMaterials = materials.live;
  PrefsManager::setSelectedGun(1);
  OpenworldLevel* openWorld = engine.createObject("OpenWorld").addComponent<OpenworldLevel>();
  openWorld->gungame.resize(2);
  openWorld->gungame[1].gunsPoint = 50000;
  engine.frame(kStep);
  parts.player->hitPoints = 3.0f;
  const int before = cash();

  // Covers the empty string, wrong capitals, a space before or after, and a plain unknown word.
  // "cash" is absent because it is a valid kind.
  for (const char* kind : {"", "CASH", "cASH", "sprint", "Continue", "double", "silver",
                           "unlockNextWeapon", " Cash", "Cash ", "Unknown"}) {
    SCOPED_TRACE(std::string("\"") + kind + "\"");
    log->clear();
    Constants::RewardedAd(kind, 1000);
    EXPECT_EQ(cash(), before);
    EXPECT_FALSE(popupShown());
    EXPECT_TRUE(dialog.activeSelf());
    EXPECT_FLOAT_EQ(parts.walker->sprintSpeed, 5.0f);
    EXPECT_FALSE(parts.hud->IsContinued);
    EXPECT_FLOAT_EQ(parts.player->hitPoints, 3.0f);
    EXPECT_EQ(parts.cashText->text, "");
    EXPECT_FALSE(engine.store().has("SilverGun1"));
    EXPECT_EQ(materials.skinOf(0), -1);
    EXPECT_FLOAT_EQ(openWorld->gungame[1].gunsPoint, 50000.0f);
    EXPECT_TRUE(log->entries().empty()) << "an unknown kind is ignored quietly";
  }
}

TEST_F(RewardDispatch, UnlockNextWeaponOutsideTheOpenWorldDoesNothing) {
  log->clear();
  const int before = cash();
  Constants::RewardedAd("UnlockNextWeapon", 20000);
  EXPECT_EQ(cash(), before);
  EXPECT_FALSE(popupShown());
  // Unlike the cash, HUD and weapon shop kinds, this one leaves no log line when its screen is
  // absent.
  EXPECT_TRUE(log->entries().empty());
}

}  // namespace
}  // namespace game::reward_test
