/*
 * Turns JSON scene text into scenes an engine can load, and gives front-end tests a fixture around
 * that engine. The text is kept in string constants; menuScene fills the placeholders of the menu
 * text, a test writes the result into the temporary assets directory, and the engine loads it from
 * there by scene name. The fixture prepares a build list and marker scenes, so a test can tell
 * from a marker object which scene was entered. The controllers are reached through static members
 * that outlive any one engine, so they are cleared both before and after a test.
 */
#pragma once
// Scene files in a temporary assets directory, and a small menu scene built from text, for the
// front-end tests.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "ads/ads_manager.h"
#include "frontend/loading_game_manager.h"
#include "frontend/main_ui_controller.h"
#include "game/game_registry.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/log/log.h"
#include "support/temp_assets.h"
#include "ui/generic_popup.h"

namespace game::frontend_test {

// Seconds of engine time per frame: 30 frames make one second.
inline constexpr double kStep = 1.0 / 30.0;

using TempAssets = test_support::TempAssetsDir;

// A scene that only says which it is.
inline std::string markerScene(const std::string& marker) {
  // The marker goes into the JSON unescaped, so a quote in it would end the name early.
  return R"({"objects": [{"name": ")" + marker + R"("}]})";
}

// The shared popup, as the shipped scenes set it up.
inline constexpr const char* kPopupObject = R"(
  {"name": "Popups", "components": [{"type": "GenericPopup", "fields": {"popups": [
     {"popupName": "popup", "panel": {"ref": "Popups/Panel"},
      "heading": {"ref": "Popups/Panel/Heading"},
      "description": {"ref": "Popups/Panel/Description"}}]}}],
   "children": [{"name": "Panel", "children": [
     {"name": "Heading", "components": [{"type": "Text"}]},
     {"name": "Description", "components": [{"type": "Text"}]}]}]})";

// The menu with every panel, dialog and label its controller names; "%ADS%" is replaced by
// extra root objects (an ad service).
inline constexpr const char* kMenuScene = R"({"objects": [
  {"name": "Menu", "components": [
     {"type": "CanvasGroup"}, {"type": "AudioSource"},
     {"type": "MainUIController", "fields": {
        "mainMenu": {"ref": "Menu/MainMenuPanel"}, "gunSelection": {"ref": "Menu/GunPanel"},
        "levelsSelection": {"ref": "Menu/LevelPanel"}, "guns3D": {"ref": "Menu/Guns3D"},
        "FireParticles": {"ref": "Menu/Fire"},
        "loading": {"ref": "Menu/LoadingGameplay"}, "LoadingRazehold": {"ref": "Menu/LoadingRazehold"},
        "FreeCashDialoge": {"ref": "Menu/FreeCash"}, "videoNotAvailble": {"ref": "Menu/NoVideo"},
        "quitDialog": {"ref": "Menu/Quit"}, "rateUsDialog": {"ref": "Menu/RateUs"},
        "moreGamesDialog": {"ref": "Menu/MoreGames"}, "privacyPolicyDialog": {"ref": "Menu/Privacy"},
        "SilverSkinPopup": {"ref": "Menu/Silver"}, "mainCanvas": {"ref": "Menu"},
        "canvasMessage": {"ref": "Menu/Message"}, "totalCash": {"ref": "Menu/Cash"},
        "LowText": {"ref": "Menu/Low"}, "MedText": {"ref": "Menu/Med"}, "HighText": {"ref": "Menu/High"},
        "tapSound": "click", "source": {"ref": "Menu"},
        "appStoreHost": "https://apps.test.invalid", "makerSiteHost": "https://maker.test.invalid"}}],
   "children": [
     {"name": "MainMenuPanel"}, {"name": "GunPanel"}, {"name": "LevelPanel"},
     {"name": "Guns3D", "active": false}, {"name": "Fire", "active": false},
     {"name": "LoadingGameplay", "active": false,
      "components": [{"type": "loadscene", "fields": {"SceneName": "Gameplay"}}]},
     {"name": "LoadingRazehold", "active": false,
      "components": [{"type": "loadscene", "fields": {"SceneName": "Razehold"}}]},
     {"name": "FreeCash", "active": false}, {"name": "NoVideo", "active": false},
     {"name": "Quit", "active": false}, {"name": "RateUs", "active": false},
     {"name": "MoreGames", "active": false}, {"name": "Privacy", "active": false},
     {"name": "Silver", "active": false},
     {"name": "Message", "components": [{"type": "Text"}]},
     {"name": "Cash", "components": [{"type": "Text"}]},
     {"name": "Low", "components": [{"type": "Text"}]},
     {"name": "Med", "components": [{"type": "Text"}]},
     {"name": "High", "components": [{"type": "Text"}]}]},
  %POPUP%%ADS%]})";

// An ad service that has consent from an earlier run and never moves on by itself.
inline constexpr const char* kAdsObject = R"(,
  {"name": "Ads", "components": [{"type": "AdsManager", "fields": {
     "PrivacyPolicyLink": "https://ads.test.invalid/privacy", "nextSceneName": "Main",
     "timeToLoadNextScene": 100000, "interstitialAdUnitId": "inter-unit",
     "rewardedAdUnitId": "reward-unit", "bannerAdUnitId": "banner-unit"}}]})";

// The text is valid JSON only once both placeholders are replaced, whichever flags are passed.
inline std::string menuScene(bool withAds, bool withPopup = true) {
  std::string text = kMenuScene;
  const auto put = [&text](const std::string& from, const std::string& to) {
    // The placeholder must be present: a failed find gives npos, and replace then throws
    // std::out_of_range.
    text.replace(text.find(from), from.size(), to);
  };
  // The menu object before this placeholder ends with a comma, so an object must stand here even
  // without the popup. The ads text brings its own leading comma and can therefore be replaced by
  // nothing.
  put("%POPUP%", withPopup ? kPopupObject : R"({"name": "NoPopup"})");
  put("%ADS%", withAds ? kAdsObject : "");
  return text;
}

// Resets the process-wide singletons the front end uses, before and after each test.
class FrontEndTest : public ::testing::Test {
 protected:
  FrontEndTest() {
    rh::registerGameComponents();
    resetStatics();
    // Main is listed but gets no file here; a test that enters it writes one first, for example
    // from menuScene.
    engine.setBuildList({"Boot", "Main", "Gameplay", "Razehold"});
    assets.writeScene("Boot", markerScene("BootMarker"));
    assets.writeScene("Gameplay", markerScene("GameplayMarker"));
    assets.writeScene("Razehold", markerScene("RazeholdMarker"));
  }
  // This body runs before the members are destroyed, so the statics let go of scene objects while
  // the engine still exists.
  ~FrontEndTest() override { resetStatics(); }

 public:
  // UICustomization::Instance is not among these; the layout editor tests clear it themselves.
  static void resetStatics() {
    MainUIController::Instance = nullptr;
    AdsManager::instance = nullptr;
    AdsManager::rewardType.clear();
    AdsManager::reward = 0;
    GenericPopup::instance = nullptr;
    LoadingGame_Manager::isDisplayed = false;
  }

 protected:
  void advance(int frames) { engine.runFrames(frames, kStep); }
  // Inactive objects are found too, because many panels start hidden. The name must exist in the
  // loaded scene, since the result is dereferenced.
  rh::SceneObject& object(const char* name) {
    rh::SceneObject* o = engine.findIncludingInactive(name);
    EXPECT_NE(o, nullptr) << name;
    return *o;
  }
  // Also false for an object whose own flag is on but which has an inactive parent.
  bool shown(const char* name) { return object(name).activeInHierarchy(); }

  // Declared first, so it is constructed before the engine and destroyed after it.
  rh::ScopedLogCapture log;
  TempAssets assets;
  // The initializer reads assets.dir(), so assets must stay declared above the engine.
  rh::Engine engine{assets.dir()};
};

}  // namespace game::frontend_test
