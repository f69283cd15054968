// The shipped boot and menu scenes: they load cleanly, and every reference the ad service's
// boot controls and the main menu rely on is wired.

#include <gtest/gtest.h>

#include "ads/ads_manager.h"
#include "app/headless_host.h"
#include "frontend/loading_game_manager.h"
#include "frontend/main_ui_controller.h"
#include "frontend/small_dialogs.h"
#include "frontend/weapon_selection.h"
#include "frontend_test_support.h"
#include "platform/browser/browser.h"
#include "platform/media/audio_source.h"
#include "platform/media/camera.h"
#include "platform/media/mesh_renderer.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/screen.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_scripting.h"
#include "state/prefs_manager.h"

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
      {"socialPageDialog", &menu->socialPageDialog},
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

// The menu's small dialogs (more games, privacy policy, the maker's page) as a player reaches
// them: tapped open from their menu buttons, closed by their own NO through the dialog's own
// component, and YES opens the dialog's page and closes it. A button calling a component the
// dialog lacks would log a warning.
TEST_F(MenuScenesTest, EachSmallDialogOpensFromItsButtonAndItsOwnButtonsWork) {
  struct Case {
    const char* opener;
    const char* dialog;
    bool (*hasOwnComponent)(rh::SceneObject&);
    const char* yesOpens;  // the end of the address YES opens
  };
  const Case cases[] = {
      // Dialog paths start with "DialogCanvas/" (13 letters); the name follows.
      {"MenuCanvas/MainMenuPanel/Footer/MoreGamesButton", "DialogCanvas/MoreGamesDialog",
       [](rh::SceneObject& o) { return o.getComponent<_MoreGames>() != nullptr; },
       "/store/apps/developer?id=Kestrane"},
      {"MenuCanvas/MainMenuPanel/Footer/PrivacyButton", "DialogCanvas/PrivacyPolicyDialog",
       [](rh::SceneObject& o) { return o.getComponent<PrivacyPolicy>() != nullptr; },
       "/privacy-policy/Kestrane"},
      {"MenuCanvas/MainMenuPanel/Header/SocialButton", "DialogCanvas/SocialPageDialog",
       [](rh::SceneObject& o) { return o.getComponent<facebook>() != nullptr; },
       "/store/apps/developer?id=Kestrane"},
  };
  std::vector<std::string> opened;
  rh::ScopedBrowserOpener recorder{[&opened](const std::string& address) {
    opened.push_back(address);
    return true;
  }};
  LoadingGame_Manager::isDisplayed = true;  // the intro was seen: the menu is on top
  ASSERT_TRUE(engine.loadSceneNow("Main"));
  const auto settle = [this] { engine.runFrames(20, 1.0 / 60.0); };
  settle();
  const auto click = [this](const std::string& path) {
    rh::SceneObject* o = rh::findUiByPath(engine, path);
    return o && rh::clickObject(*o);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dialog);
    rh::SceneObject* dialog = engine.findIncludingInactive(std::string(c.dialog).substr(13));
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(c.hasOwnComponent(*dialog));
    for (const char* answer : {"NoButton", "YesButton"}) {
      SCOPED_TRACE(answer);
      opened.clear();
      ASSERT_TRUE(click(c.opener));
      settle();
      ASSERT_TRUE(dialog->activeInHierarchy());
      ASSERT_TRUE(click(std::string(c.dialog) + "/Panel/" + answer));
      settle();
      EXPECT_FALSE(dialog->activeInHierarchy());
      if (std::string(answer) == "YesButton") {
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_TRUE(opened[0].ends_with(c.yesOpens)) << opened[0];
      } else {
        EXPECT_TRUE(opened.empty());
      }
    }
  }
  for (const auto& e : log->entries()) EXPECT_LT(e.level, rh::LogLevel::Warning) << e.text;
}

// The gun selection shows the selected gun's 3D model through the UI: in view of the menu
// camera, and with no opaque image of a live canvas over any part of it (the 3D view is drawn
// under every canvas). The main menu still hides the display with its own background.
TEST_F(MenuScenesTest, TheGunSelectionShowsTheSelectedModelThroughTheUi) {
  ASSERT_TRUE(engine.loadSceneNow("Main"));
  MainUIController* menu = MainUIController::Instance.get();
  ASSERT_NE(menu, nullptr);
  engine.frame(1.0 / 60.0);
  // The intro (opaque, over the whole menu) goes first, as when a player taps its PLAY.
  LoadingGame_Manager* intro = engine.findComponent<LoadingGame_Manager>();
  ASSERT_NE(intro, nullptr);
  intro->btnPlayClick();
  engine.frame(1.0 / 60.0);
  menu->OnClickPlay();
  engine.frame(1.0 / 60.0);
  engine.frame(1.0 / 60.0);
  WeaponSelection* shop = WeaponSelection::instance.get();
  ASSERT_NE(shop, nullptr);
  const int gun = PrefsManager::getSelectedGun();
  ASSERT_GE(gun, 0);
  ASSERT_LT(static_cast<size_t>(gun), shop->primaryGuns3D.size());
  rh::SceneObject* model = shop->primaryGuns3D[gun].get();
  ASSERT_NE(model, nullptr);
  EXPECT_TRUE(model->activeInHierarchy());

  rh::SceneObject* cameraObject = engine.find("MenuCamera");
  ASSERT_NE(cameraObject, nullptr);
  const rh::Camera& camera = *cameraObject->getComponent<rh::Camera>();
  const glm::vec2 screen = rh::Screen::of(engine).size();
  std::vector<rh::Image*> images;
  engine.findComponents(images);
  std::vector<rh::MeshRenderer*> renderers;
  model->getComponentsInChildren(renderers);
  ASSERT_FALSE(renderers.empty());
  for (const rh::MeshRenderer* r : renderers) {
    rh::MeshBounds box;
    ASSERT_TRUE(r->worldBounds(box)) << r->object().name();
    const glm::vec3 s = camera.worldToScreenPoint((box.min + box.max) * 0.5f, screen);
    ASSERT_GT(s.z, 0.0f) << r->object().name();
    const glm::vec2 p(s.x, s.y);
    const rh::ScreenRect whole{0.0f, 0.0f, screen.x, screen.y};
    EXPECT_TRUE(whole.contains(p)) << r->object().name();
    for (const rh::Image* image : images) {
      if (!image->isActiveAndEnabled() || image->colour.a < 0.99f) continue;
      const rh::UiRect* rect = image->object().getComponent<rh::UiRect>();
      if (rect && rect->screenRect().contains(p)) {
        ADD_FAILURE() << image->object().name() << " covers " << r->object().name();
      }
    }
  }

  menu->OnClickGunSelectionBack();
  engine.frame(1.0 / 60.0);
  EXPECT_FALSE(model->activeInHierarchy());
}

}  // namespace
}  // namespace game::frontend_test
