// The shipped open-world scene ("Razehold"): what the gun game needs of it, and a watched
// "UnlockNextWeapon" advert, requested through the scene's own button, unlocking the weapon
// being earned through the ad service carried over from an earlier scene.

#include <gtest/gtest.h>

#include <string>

#include "ads/ads_manager.h"
#include "app/headless_host.h"
#include "game/game_registry.h"
#include "level/levels_controller.h"
#include "level/openworld_level.h"
#include "level/ui_controller.h"
#include "platform/adsdk/ad_network.h"
#include "platform/character/character_hooks.h"
#include "platform/character/weapon.h"
#include "platform/character/weapon_list.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/log/log.h"
#include "platform/store/key_value_store.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_scripting.h"
#include "state/constants.h"
#include "world/exploding_object.h"
#include "world/prop_hit_handling.h"

namespace game {
namespace {

// Runs the shipped scene in a headless engine with the log captured, stepping frames by hand. The
// fixture resets the process-wide ad service pointer and wires the reward hook; loadOpenWorld then
// fills the world and hud pointers that the checks read, so it has to come first. Two tests
// inspect the scene's data as loaded. The third follows one reward from a tap, through the ad
// network and the hook, to the weapon, the cash and the panel.
constexpr double kStep = 1.0 / 30.0;

// A stand-in for the boot scene: only the ad service, which survives the load of the open world.
constexpr const char* kAdServiceScene = R"({"objects": [
  {"name": "Ads", "components": [{"type": "AdsManager", "fields": {
     "PrivacyPolicyLink": "https://example.invalid/privacy",
     "rewardedAdUnitId": "reward-unit", "interstitialAdUnitId": "inter-unit",
     "bannerAdUnitId": "banner-unit", "timeToLoadNextScene": 100000}}]}]})";

class OpenworldSceneTest : public ::testing::Test {
 protected:
  OpenworldSceneTest() {
    rh::registerGameComponents();
    // This static pointer outlives each test's engine, so it is cleared before and after every
    // test.
    AdsManager::instance = nullptr;
    AdsManagerHooks::of(engine).onRewardEarned = Constants::RewardedAd;  // the game's own dispatch
  }
  ~OpenworldSceneTest() override {
    // The destructor body runs before the members go, so the pointer is cleared while the engine
    // still exists.
    AdsManager::instance = nullptr;
    rh::Log::setEnabled(true);
  }

  // Returns void because the ASSERT macros need it. The build list is loaded first, then the scene
  // by name.
  void loadOpenWorld() {
    ASSERT_TRUE(rh::loadBuildList(engine));
    ASSERT_TRUE(engine.loadSceneNow("Razehold")) << lastLine();
    world = OpenworldLevel::Instance.get();
    ASSERT_NE(world, nullptr) << "the scene has no OpenworldLevel";
    hud = UIController::instence.get();
    ASSERT_NE(hud, nullptr) << "the scene has no UIController";
    engine.frame(kStep);
  }

  // The cast drops any part of a frame: 0.2 s gives 6 frames, and 0.05 s gives 1.
  void advance(double seconds) { engine.runFrames(static_cast<int>(seconds / kStep), kStep); }
  std::string lastLine() { return log->entries().empty() ? "" : log->entries().back().text; }
  // With no player the answer is -1, so a comparison with a real weapon number fails instead of
  // dereferencing null.
  int heldWeapon() { return world->player ? world->player->currentWeapon() : -1; }

  // Declared before the engine, so it captures from the engine's construction until after its
  // destruction.
  rh::ScopedLogCapture log;
  rh::Engine engine{rh::assetsDirectory()};
  // Both pointers are borrowed from the loaded scene and stay null until loadOpenWorld.
  OpenworldLevel* world = nullptr;
  UIController* hud = nullptr;
};

TEST_F(OpenworldSceneTest, TheSceneSetsUpTheGunGameWithWeaponNine) {
  loadOpenWorld();
  EXPECT_EQ(engine.buildIndexOf("Razehold"), 3);
  EXPECT_EQ(LevelsController::instence.get(), nullptr);
  ASSERT_EQ(world->gungame.size(), 9u);
  EXPECT_EQ(world->gungame[0].gunindex, OpenworldLevel::kFirstWeaponNumber);
  EXPECT_EQ(heldWeapon(), OpenworldLevel::kFirstWeaponNumber);
  ASSERT_NE(world->player.get(), nullptr);
  // Starts at 1 because each step is compared with the one before it.
  for (size_t i = 1; i < world->gungame.size(); ++i) {
    SCOPED_TRACE(i);
    const OpenworldLevel::GunsGame& step = world->gungame[i];
    EXPECT_GT(step.gunsPoint, world->gungame[i - 1].gunsPoint) << "requirements grow";
    EXPECT_GT(step.gunSwitchCash, world->gungame[i - 1].gunSwitchCash) << "bonuses grow";
    EXPECT_TRUE(step.isLocked);
    // An assertion, since the next check uses this number as an index and dereferences the weapon.
    ASSERT_TRUE(world->player->hasWeapon(step.gunindex));
    EXPECT_GT(world->player->weapons[static_cast<size_t>(step.gunindex)]->range, 10.0f)
        << "a firearm, not a melee weapon";
  }
  // The panel, one image per step plus one and one marker per step.
  EXPECT_EQ(hud->GunsImages.size(), world->gungame.size() + 1);
  // With nine steps that makes ten images and nine markers.
  EXPECT_EQ(hud->UnLockedGunImages.size(), world->gungame.size());
  for (const auto& image : hud->GunsImages) EXPECT_TRUE(image);
  for (const auto& marker : hud->UnLockedGunImages) EXPECT_TRUE(marker);
  EXPECT_TRUE(hud->CurrentGunImage && hud->NextGunImage && hud->GunUnlockPanel && hud->NextButton);
  EXPECT_TRUE(world->gunslider && world->nextBtn && world->previousBtn && world->watchAdBtn &&
              world->AdsErrorPanel);
  EXPECT_TRUE(world->ennviroment && world->ennviroment->activeSelf());
  EXPECT_TRUE(world->pigeons && world->pigeons->activeSelf());
  // The start dialog tells the objective.
  ASSERT_TRUE(hud->levelsStartDialog);
  EXPECT_TRUE(hud->levelsStartDialog->activeInHierarchy());
  EXPECT_EQ(hud->startLevelText->text, UIController::kOpenWorldObjective);
}

TEST_F(OpenworldSceneTest, TheExplodingPropsCanPayForEveryWeapon) {
  loadOpenWorld();
  std::vector<ExplodObject*> props;
  engine.findComponents(props);
  float health = 0;
  int onDefaultLayer = 0;
  for (const ExplodObject* p : props) {
    // A prop on another layer adds to neither the count nor the health.
    if (p->object().layer() != kDefaultLayer) continue;
    ++onDefaultLayer;
    health += p->health;
  }
  float needed = 0;
  // Requirements are added up, not taken as running totals: steps of 100 and 200 points would need
  // 300.
  for (const OpenworldLevel::GunsGame& step : world->gungame) needed += step.gunsPoint;
  EXPECT_GE(onDefaultLayer, 40);
  // Every hit counts its whole damage, so the props' health is the least the world can pay.
  EXPECT_GE(health, needed);
}

TEST_F(OpenworldSceneTest, AWatchedAdvertFromTheWatchButtonUnlocksTheNextWeapon) {
  // The consent flag and network settings go in before the boot scene creates the ad service.
  engine.store().setInt("isConsentYes", 1);
  rh::AdNetworkSettings settings;
  settings.latency = 0.0;
  ASSERT_TRUE(rh::AdNetwork::of(engine).setSettings(settings));
  ASSERT_TRUE(engine.loadSceneFromText("Boot", kAdServiceScene));
  advance(0.2);
  ASSERT_TRUE(rh::AdNetwork::of(engine).isInitialised());
  loadOpenWorld();
  AdsManager* ads = AdsManager::Instance();
  ASSERT_NE(ads, nullptr) << "the ad service did not survive the load";
  ads->LoadRewardedAd();
  advance(0.2);
  // The advert must be ready before the tap, or the error panel could answer instead.
  ASSERT_TRUE(rh::AdNetwork::of(engine).isRewardedReady("reward-unit"));

  hud->levelsStartDialog->setActive(false);  // the dialog would take the tap
  rh::SceneObject* watch = world->watchAdBtn.get();
  ASSERT_NE(watch, nullptr);
  ASSERT_TRUE(rh::clickObject(*watch)) << lastLine();
  EXPECT_EQ(AdsManager::rewardType, "UnlockNextWeapon");
  EXPECT_EQ(AdsManager::reward, OpenworldLevel::kAdvertReward);
  EXPECT_EQ(world->gunlevel, 1);  // nothing until the advert has been watched

  // The advert's own length plus a second, about 30 more frames, for the reward to arrive.
  advance(settings.adSeconds + 1.0);
  // gunlevel counts from one, so level 2 matches gungame[1].
  EXPECT_EQ(world->gunlevel, 2);
  EXPECT_EQ(heldWeapon(), world->gungame[1].gunindex);
  // The total must equal this single bonus, so a reward paid twice would fail here.
  EXPECT_EQ(engine.store().getInt("PlayerTotalCash", 0), world->gungame[1].gunSwitchCash);
  EXPECT_FALSE(world->AdsErrorPanel->activeSelf());
}

}  // namespace
}  // namespace game
