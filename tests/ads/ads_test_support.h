/*
 * Writes a boot scene as JSON into a temporary assets directory, loads it in an engine and runs
 * that engine in fixed 0.1 s frames. FreshBoot and AdsTest follow the same order: stored consent
 * and network settings first, then the scene file, then the load, because the service starts up
 * during the load. AdsTest also resets the service's static fields around each test and records
 * rewards instead of paying them. FreshBoot has its own engine but uses the scene directory of the
 * fixture that creates it.
 */
#pragma once
// A boot scene with the ad service, its age and consent dialogs and the shared popup, on a
// local ad network with settings chosen per test.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "ads/ads_manager.h"
#include "game/game_registry.h"
#include "platform/adsdk/ad_network.h"
#include "platform/analytics/analytics.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/log/log.h"
#include "platform/store/key_value_store.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "support/temp_assets.h"
#include "ui/generic_popup.h"

namespace game::ads_test {

// These unit names must match the ones written in kBootScene, since the network keeps its
// statistics by format and unit.
inline constexpr const char* kInterstitialUnit = "inter-unit";
inline constexpr const char* kRewardedUnit = "reward-unit";
inline constexpr const char* kBannerUnit = "banner-unit";
// Length in seconds of a test frame. Events are often heard one frame after their cause, so
// expected times allow for one step.
inline constexpr double kStep = 0.1;

// The boot scene; %LINK% and %DEBUG% are filled in per test.
inline constexpr const char* kBootScene = R"({"objects": [
  {"name": "Ads", "components": [{"type": "AdsManager", "fields": {
     "PrivacyPolicyLink": "%LINK%",
     "debugableBuild": %DEBUG%,
     "AgeValue": {"ref": "Ads/AgeDialog/AgeValue"},
     "AgeSlider": {"ref": "Ads/AgeDialog/AgeSlider"},
     "adsConsentPopup": {"ref": "Ads/ConsentDialog"},
     "AppOpenAdUnitId": "open-unit",
     "bannerAdUnitId": "banner-unit",
     "interstitialAdUnitId": "inter-unit",
     "rewardedAdUnitId": "reward-unit"}}],
   "children": [
     {"name": "AgeDialog", "children": [
        {"name": "AgeValue", "components": [{"type": "Text"}]},
        {"name": "AgeSlider", "components": [{"type": "Slider", "fields": {
           "minValue": 0, "maxValue": 100, "value": 18,
           "onValueChanged": [{"target": {"ref": "Ads"}, "operation": "OnAgeChange"}]}}]}]},
     {"name": "ConsentDialog", "active": false}]},
  {"name": "Popups", "components": [{"type": "GenericPopup", "fields": {"popups": [
     {"popupName": "popup", "panel": {"ref": "Popups/Panel"},
      "heading": {"ref": "Popups/Panel/Heading"},
      "description": {"ref": "Popups/Panel/Description"}}]}}],
   "children": [{"name": "Panel", "children": [
     {"name": "Heading", "components": [{"type": "Text"}]},
     {"name": "Description", "components": [{"type": "Text"}]}]}]}]})";

// Stands in for the scenes after boot and holds no ad service, so the one from the boot scene has
// no rival.
inline constexpr const char* kPlainScene = R"({"objects": [{"name": "SceneProp"}]})";

using TempScenes = test_support::TempAssetsDir;

// The search goes on behind the inserted text, so a replacement that contains the marker is not
// expanded again. The marker must not be empty: it would match at every position and the loop
// would never end.
inline std::string replaced(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// What a boot scene starts with.
struct BootOptions {
  int consent = -1;  // the stored "isConsentYes"; -1 leaves the key out
  std::string privacyLink = "https://example.invalid/ad-privacy";
  bool debugableBuild = false;
  // Tests that set nothing get a network that answers without latency.
  rh::AdNetworkSettings network = instantNetwork();

  static rh::AdNetworkSettings instantNetwork() {
    rh::AdNetworkSettings s;
    s.latency = 0.0;
    return s;
  }
};

inline std::string bootScene(const std::string& link = "https://example.invalid/ad-privacy",
                             bool debugableBuild = false) {
  // The link goes into a quoted JSON string as it is, so it must need no escaping. %DEBUG% stands
  // without quotes, so the words true and false become JSON booleans.
  return replaced(replaced(kBootScene, "%LINK%", link), "%DEBUG%",
                  debugableBuild ? "true" : "false");
}

// A boot of its own (engine, network, service), for tables of cases within one test.
class FreshBoot {
 public:
  // A constructor cannot use ASSERT, which returns from the function, so failures here are only
  // recorded and the test body goes on. Creating another FreshBoot writes the Boot file again in
  // the shared directory.
  FreshBoot(const TempScenes& scenes, int consent, const rh::AdNetworkSettings& settings)
      : engine(scenes.dir()) {
    engine.setBuildList({"Boot", "LoadNextScene", "Main"});
    if (consent != -1) engine.store().setInt("isConsentYes", consent);
    EXPECT_TRUE(network().setSettings(settings));
    scenes.writeScene("Boot", bootScene());
    EXPECT_TRUE(engine.loadSceneNow("Boot"));
    rh::SceneObject* object = engine.find("Ads");
    service = object ? object->getComponent<AdsManager>() : nullptr;
    EXPECT_NE(service, nullptr);
  }

  rh::AdNetwork& network() { return rh::AdNetwork::of(engine); }
  int loadRequests(rh::AdFormat format, const char* unit) {
    return network().unitStats(format, unit).loadRequests;
  }
  // The result is dereferenced, so the name must exist in the scene. Inactive objects are included
  // because the popup panel is looked up while closed as well.
  rh::SceneObject& find(const char* name) { return *engine.findIncludingInactive(name); }

  rh::Engine engine;
  AdsManager* service = nullptr;
};

class AdsTest : public ::testing::Test {
 protected:
  AdsTest() {
    rh::registerGameComponents();
    AdsManager::instance = nullptr;
    AdsManager::rewardType.clear();
    AdsManager::reward = 0;
    // Earned rewards land in the vector rather than in the game's own dispatch, so tests can check
    // kind, amount and number of payments without changing a save.
    AdsManagerHooks::of(engine).onRewardEarned = [this](const std::string& kind, int amount) {
      rewards.emplace_back(kind, amount);
    };
    AdsManagerHooks::of(engine).onDelayedInterstitial = nullptr;
    engine.setBuildList({"Boot", "LoadNextScene", "Main"});
    scenes.writeScene("LoadNextScene", kPlainScene);
    scenes.writeScene("Main", kPlainScene);
  }
  ~AdsTest() override {
    rh::Log::setEnabled(true);
    // The recording hook writes to rewards, which is destroyed before the engine because members
    // go in reverse order. It is replaced by the real dispatch while both still exist.
    AdsManagerHooks::of(engine).onRewardEarned = [](const std::string& kind, int amount) {
      Constants::RewardedAd(kind, amount);
    };
    AdsManagerHooks::of(engine).onDelayedInterstitial = nullptr;
    AdsManager::instance = nullptr;
  }

  // Loads the boot scene: the service starts up at once.
  void boot(const BootOptions& options = {}) {
    // With -1 the key stays absent, which is a different start from a stored 0: nobody has
    // answered yet.
    if (options.consent != -1) engine.store().setInt("isConsentYes", options.consent);
    ASSERT_TRUE(network().setSettings(options.network));
    scenes.writeScene("Boot", bootScene(options.privacyLink, options.debugableBuild));
    ASSERT_TRUE(engine.loadSceneNow("Boot"));
    ads = engine.find("Ads")->getComponent<AdsManager>();
    ASSERT_NE(ads, nullptr);
  }

  // Boots with consent answered earlier and runs until the network has initialised and the
  // service has moved on to the next scene (build index 1).
  void bootIntoNextScene(rh::AdNetworkSettings settings = BootOptions::instantNetwork()) {
    BootOptions options;
    options.consent = 1;
    options.network = settings;
    boot(options);
    // These 32 frames also count towards the 15 s before the first loads, which is why tests that
    // need a ready advert add 12 s.
    advance(3.2);
    ASSERT_EQ(engine.activeScene().name, "LoadNextScene");
    ASSERT_TRUE(network().isInitialised());
  }

  void advance(double seconds) {
    // Rounding matters because the division can land just below a whole number: 0.3 / 0.1 gives
    // slightly less than 3 and plain truncation would run two frames. Less than half a step runs
    // none.
    engine.runFrames(static_cast<int>(std::lround(seconds / kStep)), kStep);
  }

  rh::AdNetwork& network() { return rh::AdNetwork::of(engine); }
  rh::AdUnitStats stats(rh::AdFormat format, const char* unit) {
    return network().unitStats(format, unit);
  }
  rh::SceneObject& consentDialog() { return *engine.findIncludingInactive("ConsentDialog"); }
  rh::Slider& slider() {
    return *engine.findIncludingInactive("AgeSlider")->getComponent<rh::Slider>();
  }
  rh::Text& ageLabel() {
    return *engine.findIncludingInactive("AgeValue")->getComponent<rh::Text>();
  }
  rh::SceneObject& popupPanel() { return *engine.findIncludingInactive("Panel"); }
  std::string popupText(const char* label) {
    return engine.findIncludingInactive(label)->getComponent<rh::Text>()->text;
  }
  std::vector<std::string> analyticsEvents() {
    std::vector<std::string> names;
    for (const rh::AnalyticsEvent& e : rh::Analytics::of(engine).events()) names.push_back(e.name);
    return names;
  }

  rh::ScopedLogCapture log;
  TempScenes scenes;
  // The engine takes its directory from scenes, so scenes must stay declared above it; that order
  // also keeps the directory in place until the engine is gone.
  rh::Engine engine{scenes.dir()};
  AdsManager* ads = nullptr;
  std::vector<std::pair<std::string, int>> rewards;  // what the reward dispatch was given
};

}  // namespace game::ads_test
