// The shipped boot and menu scenes: they load cleanly, and every reference the ad service's
// boot controls and the main menu rely on is wired.

#include <gtest/gtest.h>

#include "ads/ads_manager.h"
#include "frontend/loading_game_manager.h"
#include "frontend/main_ui_controller.h"
#include "frontend/weapon_selection.h"
#include "frontend_test_support.h"
#include "platform/host/headless_host.h"
#include "platform/media/audio_source.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"

namespace game::frontend_test {
namespace {

class MenuScenesTest : public ::testing::Test {
 protected:
  MenuScenesTest() {
    rh::registerGameComponents();
    FrontEndTest::resetStatics();
    EXPECT_TRUE(rh::loadBuildList(engine));
  }
  ~MenuScenesTest() override {
    FrontEndTest::resetStatics();
    WeaponSelection::instance = nullptr;
  }
  rh::ScopedLogCapture log;
  rh::Engine engine;
};

TEST_F(MenuScenesTest, BootIsBuildIndexZeroAndWiresTheConsentGate) {
  EXPECT_EQ(engine.buildIndexOf("Boot"), 0);
  EXPECT_EQ(engine.buildIndexOf("Main"), 1);
  ASSERT_TRUE(engine.loadSceneNow("Boot"));
  AdsManager* ads = AdsManager::Instance();
  ASSERT_NE(ads, nullptr);
  EXPECT_EQ(ads->nextSceneName, "Main");
  EXPECT_TRUE(ads->AgeSlider);
  EXPECT_TRUE(ads->AgeValue);
  EXPECT_FALSE(ads->PrivacyPolicyLink.empty());
  ASSERT_TRUE(ads->adsConsentPopup);
  EXPECT_TRUE(ads->adsConsentPopup->activeInHierarchy());  // a first run asks at once
  for (const auto& e : log->entries()) EXPECT_NE(e.level, rh::LogLevel::Error) << e.text;
}

TEST_F(MenuScenesTest, MainWiresEveryPanelAndDialogOfTheMenu) {
  ASSERT_TRUE(engine.loadSceneNow("Main"));
  MainUIController* menu = MainUIController::Instance.get();
  ASSERT_NE(menu, nullptr);
  const std::pair<const char*, const rh::ObjectRef*> objects[] = {
      {"mainMenu", &menu->mainMenu},
      {"gunSelection", &menu->gunSelection},
      {"levelsSelection", &menu->levelsSelection},
      {"guns3D", &menu->guns3D},
      {"FireParticles", &menu->FireParticles},
      {"loading", &menu->loading},
      {"LoadingRazehold", &menu->LoadingRazehold},
      {"FreeCashDialoge", &menu->FreeCashDialoge},
      {"videoNotAvailble", &menu->videoNotAvailble},
      {"quitDialog", &menu->quitDialog},
      {"rateUsDialog", &menu->rateUsDialog},
      {"moreGamesDialog", &menu->moreGamesDialog},
      {"privacyPolicyDialog", &menu->privacyPolicyDialog},
      {"SilverSkinPopup", &menu->SilverSkinPopup}};
  for (const auto& [name, ref] : objects) EXPECT_TRUE(*ref) << name;
  EXPECT_TRUE(menu->mainCanvas);
  EXPECT_TRUE(menu->totalCash);
  EXPECT_TRUE(menu->LowText && menu->MedText && menu->HighText);
  EXPECT_TRUE(menu->source && menu->tapSound);
  EXPECT_NE(engine.findComponent<LoadingGame_Manager>(), nullptr);  // the intro lives here
  EXPECT_NE(GenericPopup::instance.get(), nullptr);
  for (const auto& e : log->entries()) EXPECT_NE(e.level, rh::LogLevel::Error) << e.text;
}

}  // namespace
}  // namespace game::frontend_test
