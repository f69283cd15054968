// The bot through the shipped boot and menu scenes, in-process: it answers the age question as
// an adult, gives consent, and goes play -> gun selection -> level selection -> the current
// level, as a player would; told to, it buys and takes another gun on the way.

#include "bots/menu_pilot.h"

#include <gtest/gtest.h>

#include <string>

#include "ads/ads_manager.h"
#include "app/headless_host.h"
#include "frontend/loading_game_manager.h"
#include "frontend/main_ui_controller.h"
#include "frontend/weapon_selection.h"
#include "game/game_registry.h"
#include "platform/adsdk/ad_network.h"
#include "platform/engine/engine.h"
#include "platform/log/log.h"
#include "platform/store/key_value_store.h"
#include "state/prefs_manager.h"
#include "ui/generic_popup.h"

namespace game {
namespace {

// Game time per frame. runUntil turns its seconds into frames with it, so 20 seconds are about 600
// frames, however long they really take.
constexpr double kStep = 1.0 / 30.0;

class MenuPilotTest : public ::testing::Test {
 protected:
  MenuPilotTest() {
    rh::registerGameComponents();
    // These statics outlive a test, so pointers left by an earlier engine are cleared before this
    // one loads a scene.
    resetStatics();
    EXPECT_TRUE(rh::loadBuildList(engine));
    rh::AdNetworkSettings quick;
    quick.latency = 0.1;
    EXPECT_TRUE(rh::AdNetwork::of(engine).setSettings(quick));
    pilot = &MenuPilot::install(engine);
  }
  // The destructor body runs before the members are destroyed, so the statics are cleared while
  // the engine still exists.
  ~MenuPilotTest() override { resetStatics(); }
  static void resetStatics() {
    MainUIController::Instance = nullptr;
    AdsManager::instance = nullptr;
    GenericPopup::instance = nullptr;
    WeaponSelection::instance = nullptr;
    LoadingGame_Manager::isDisplayed = false;
  }

  // Runs until `scene` is active (true) or `seconds` of frames have passed (false).
  bool runUntil(std::string_view scene, double seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kStep); ++i) {
      if (engine.activeScene().name == scene) return true;
      engine.frame(kStep);
    }
    // The loop looks before each frame, so a scene change made by the last frame is only seen
    // here.
    return engine.activeScene().name == scene;
  }

  // Declared before the engine, so the capture is in place while the engine is built and until it
  // is gone.
  rh::ScopedLogCapture log;
  rh::Engine engine;
  MenuPilot* pilot = nullptr;
};

TEST_F(MenuPilotTest, FirstRunFromBootToTheFirstLevel) {
  ASSERT_TRUE(engine.loadSceneNow("Boot"));
  ASSERT_TRUE(runUntil("Main", 20)) << pilot->lastStep();
  // The fallback of -1 makes a missing answer fail as well.
  EXPECT_EQ(engine.store().getInt("isConsentYes", -1), 1);
  EXPECT_GE(engine.store().getInt("PlayerAge", 0), 19);
  EXPECT_TRUE(log->contains("MenuPilot: age slider to 19"));
  EXPECT_TRUE(log->contains("MenuPilot: confirm the age"));
  EXPECT_TRUE(log->contains("MenuPilot: give advert consent"));

  // runUntil returns as soon as Main is active, so one more frame is run there before the cash is
  // read.
  engine.frame(kStep);
  EXPECT_EQ(PrefsManager::getTotalCash(), 5000);
  ASSERT_TRUE(runUntil("Gameplay", 30)) << pilot->lastStep();
  for (const char* step : {"MenuPilot: dismiss the intro", "MenuPilot: play",
                           "MenuPilot: to the level selection", "MenuPilot: level 1"}) {
    EXPECT_TRUE(log->contains(step)) << step;
  }
  // Levels are stored from zero, so the "level 1" the bot pressed is 0 here.
  EXPECT_EQ(PrefsManager::getCurrentLevel(), 0);
}

TEST_F(MenuPilotTest, LaterRunsWaitForTheAdServiceAndSkipTheQuestions) {
  // With consent already stored, Boot has no question to ask and the bot only waits.
  engine.store().setInt("isConsentYes", 1);
  ASSERT_TRUE(engine.loadSceneNow("Boot"));
  ASSERT_TRUE(runUntil("Main", 10));
  EXPECT_FALSE(log->contains("MenuPilot: give advert consent"));
  EXPECT_TRUE(log->contains("MenuPilot: waiting for the ad service to move on"));
}

TEST_F(MenuPilotTest, BuysAndTakesTheGunItIsToldTo) {
  engine.store().setInt("isConsentYes", 1);
  // Set before the scene loads, so the bot knows its gun before its first step in the menu.
  pilot->setGunToTake(2);
  ASSERT_TRUE(engine.loadSceneNow("Main"));
  ASSERT_TRUE(runUntil("Gameplay", 30)) << pilot->lastStep();
  EXPECT_EQ(PrefsManager::getSelectedGun(), 2);
  EXPECT_EQ(PrefsManager::getGunStatus(2), "Unlocked");
  // Less than the 5000 a new player starts with, so the gun was paid for.
  EXPECT_LT(PrefsManager::getTotalCash(), 5000);
  EXPECT_TRUE(log->contains("MenuPilot: buy gun 2"));
}

TEST_F(MenuPilotTest, TakesTheOpenWorldRoadWhenTold) {
  pilot->setOpenWorld(true);
  ASSERT_TRUE(engine.loadSceneNow("Main"));
  // This road ends in another scene than the campaign's Gameplay.
  ASSERT_TRUE(runUntil("Razehold", 30)) << pilot->lastStep();
}

}  // namespace
}  // namespace game
