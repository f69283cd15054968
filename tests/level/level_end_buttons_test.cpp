// The level-end buttons that leave the scene: replay, next level and home, with their loading
// overlay, time scale, police count and interstitials. Runs on scene files of its own.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "level_end_test_support.h"

namespace game::level_test {
namespace {

// An assets directory whose scenes are one marker object each, named after the scene.
class MarkerScenes {
 public:
  MarkerScenes() {
    // mkdtemp replaces the trailing XXXXXX in the buffer it is given, so the pattern has to be a
    // writable string; after success it holds the path of the new directory.
    std::string pattern = (std::filesystem::temp_directory_path() / "rh_level_end_XXXXXX").string();
    if (mkdtemp(pattern.data())) dir_ = pattern;
    EXPECT_FALSE(dir_.empty()) << "mkdtemp failed";
    std::filesystem::create_directories(dir_ + "/scenes");
    for (const char* name : {"Main", "Gameplay", "Razehold"}) {
      // The name is spliced between two raw strings, so Main gives {"objects": [{"name":
      // "MainMarker"}]}. The temporary stream closes at the end of the statement, which puts the
      // file on disk before an engine reads it.
      std::ofstream(dir_ + "/scenes/" + name + ".json")
          << R"({"objects": [{"name": ")" << name << R"(Marker"}]})";
    }
  }
  ~MarkerScenes() {
    // With an error code, a failed removal is dropped instead of thrown; an exception leaving a
    // destructor would end the test program.
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  // Each instance deletes its directory when destroyed, so a copy would remove it while the other
  // still uses it.
  MarkerScenes(const MarkerScenes&) = delete;
  MarkerScenes& operator=(const MarkerScenes&) = delete;
  const std::string& dir() const { return dir_; }

 private:
  std::string dir_;
};

class LevelEndButtonsTest : public ::testing::Test {
 protected:
  LevelEndButtonsTest() {
    CampaignTest::registerTypes();
    installLevelHooks(engine);
    // The pointer is static and would carry over from an earlier test; load() adds an ad service
    // only when there is no instance yet.
    AdsManager::instance = nullptr;
    // Rewards do nothing during these tests; the destructor puts back a hook that forwards to
    // Constants::RewardedAd.
    AdsManagerHooks::of(engine).onRewardEarned = [](const std::string&, int) {};
    SpawnPolice::resetPoliceModelCount();
    engine.setBuildList({"Boot", "Main", "Gameplay", "Razehold"});
    engine.store().setInt("isConsentYes", 1);
    engine.store().setInt("FirstCutScene", 1);
  }
  ~LevelEndButtonsTest() override {
    AdsManagerHooks::of(engine).onRewardEarned = [](const std::string& kind, int amount) {
      Constants::RewardedAd(kind, amount);
    };
    SpawnPolice::resetPoliceModelCount();
  }

  // Builds the named scene from text, so a name such as "Tutorial" needs no marker file; the files
  // serve the loads that the buttons start. It returns void because the ASSERT macros require
  // that.
  void load(const std::string& sceneName, bool withAds = true) {
    rh::AdNetworkSettings settings;
    settings.latency = 0.0;
    // An advert ends well within the ten 0.1 s frames, one second in all, that load() runs before
    // it asks for the next.
    settings.adSeconds = 0.5;
    settings.closeAfter = 0.2;
    ASSERT_TRUE(rh::AdNetwork::of(engine).setSettings(settings));
    LevelEndSpec plan;
    plan.withAds = withAds && !AdsManager::Instance();  // the first one survives loads
    plan.campaign.withController = sceneName == "Gameplay";
    ASSERT_TRUE(engine.loadSceneFromText(sceneName, levelEndScene(plan)));
    hud = engine.findIncludingInactive("HUD")->getComponent<UIController>();
    ASSERT_NE(hud, nullptr);
    engine.frame(0.1);
    if (withAds) {
      ads = AdsManager::Instance();
      ASSERT_NE(ads, nullptr);
      engine.frame(0.1);
      engine.runFrames(10, 0.1);  // an advert of the case before has ended
      ASSERT_FALSE(rh::AdNetwork::of(engine).shownAd().has_value());
      // An interstitial is made ready before any press, so a case that expects none shows that the
      // button held it back, not that none was available.
      ads->LoadInterstitial();
      engine.frame(0.1);
      ASSERT_TRUE(rh::AdNetwork::of(engine).isInterstitialReady("inter-unit"));
    }
  }
  // False for a missing object as well as for one switched off.
  bool isOn(const char* name) {
    rh::SceneObject* o = engine.findIncludingInactive(name);
    return o && o->activeSelf();
  }
  // Runs the asynchronous load to its end.
  std::string sceneAfterLoad() {
    engine.runFrames(5, 0.1);
    return engine.activeScene().name;
  }
  int interstitialsShown() {
    return rh::AdNetwork::of(engine).unitStats(rh::AdFormat::Interstitial, "inter-unit").shows;
  }

  // Order matters here: the engine is built from the directory in scenes, and members are
  // destroyed in reverse, so the engine goes before its files do.
  rh::ScopedLogCapture log;
  MarkerScenes scenes;
  rh::Engine engine{scenes.dir()};
  UIController* hud = nullptr;
  AdsManager* ads = nullptr;
};

TEST_F(LevelEndButtonsTest, ReplayReloadsTheSceneItWasPressedIn) {
  struct Case {
    const char* scene;
    const char* reloaded;
  };
  for (const Case& c :
       {Case{"Gameplay", "Gameplay"}, Case{"Razehold", "Razehold"}, Case{"Tutorial", "Razehold"}}) {
    SCOPED_TRACE(c.scene);
    load(c.scene, false);
    // A stopped clock and a count of two make both resets visible, as neither starts at the value
    // expected after the press.
    engine.setTimeScale(0.0f);
    SpawnPolice::policeModelCount = 2;
    hud->OnCLickReplay();
    EXPECT_EQ(engine.timeScale(), 1.0f);
    // Checked before any frame runs, while the pressed scene is still the loaded one.
    EXPECT_TRUE(isOn("Loading"));
    EXPECT_EQ(SpawnPolice::policeModelCount, 0);
    EXPECT_EQ(sceneAfterLoad(), c.reloaded);
  }
}

TEST_F(LevelEndButtonsTest, NextLevelAndHomeShowAnInterstitialOnlyWhileIsFirstTimeIsZero) {
  struct Case {
    const char* button;
    std::function<void(UIController&)> press;
    int isFirstTime;
    const char* scene;
    int interstitials;
  };
  const Case cases[] = {
      {"next", [](UIController& h) { h.OnCLickNextLevel(); }, 0, "Gameplay", 1},
      {"next", [](UIController& h) { h.OnCLickNextLevel(); }, 1, "Gameplay", 0},
      {"home", [](UIController& h) { h.OnCLickHome(); }, 0, "Main", 1},
      {"home", [](UIController& h) { h.OnCLickHome(); }, 1, "Main", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.button) + " IsFirstTime=" + std::to_string(c.isFirstTime));
    load("Gameplay");
    engine.findIncludingInactive("PauseDialog")->setActive(true);
    engine.store().setInt("IsFirstTime", c.isFirstTime);
    engine.setTimeScale(0.0f);
    // All four cases share one engine, so the test compares the growth in shows, not the total.
    const int shownBefore = interstitialsShown();
    c.press(*hud);
    EXPECT_EQ(engine.timeScale(), 1.0f);
    EXPECT_TRUE(isOn("Loading"));
    engine.frame(0.1);
    EXPECT_EQ(interstitialsShown(), shownBefore + c.interstitials);
    EXPECT_EQ(sceneAfterLoad(), c.scene);
  }
}

TEST_F(LevelEndButtonsTest, HomeClosesThePauseDialog) {
  load("Gameplay", false);
  engine.findIncludingInactive("PauseDialog")->setActive(true);
  hud->OnCLickHome();
  EXPECT_FALSE(isOn("PauseDialog"));
}

TEST_F(LevelEndButtonsTest, TheScenesButtonsReachTheLevelEndOperationsByName) {
  load("Gameplay", false);
  // Looks each name up without calling it; a failed name is printed and the loop goes on to the
  // rest.
  for (const char* op :
       {"OnContinue", "NoThanks", "OnCLickReplay", "OnCLickNextLevel", "OnCLickHome",
        "OnDoubleReward", "OnRewardSprint", "OnShowAds", "OnVideoComplete", "OnCLickWatchVideo",
        "ContinueTimer", "JustWaitToContinueDamage", "SprintRewardTimer", "OffPoliceModel",
        "OffPoliceModelJustOne", "startFailCutscene"}) {
    EXPECT_TRUE(hud->hasOperation(op)) << op;
  }
}

}  // namespace
}  // namespace game::level_test
