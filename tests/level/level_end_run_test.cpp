// The level end through the real executable: the bot wins the first level and the result is in
// the store file and the analytics log; a player beaten down is offered one continue, declines
// it after a closed advert, and sees the fail cut-scene and the game-over screen.
//
// Started with --scene Gameplay there is no boot scene and so no ad service; these runs use the
// campaign scene with an ad service added, from an assets directory that is otherwise the real
// one (its other entries are links).

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "platform/engine/built_in_paths.h"
#include "platform/store/key_value_store.h"
#include "platform/store/key_value_store_opener.h"
#include "support/game_process.h"

namespace game {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

std::string readFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

int countOf(const std::string& text, const std::string& needle) {
  int n = 0;
  for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) {
    ++n;
  }
  return n;
}

// One value of the store file, read with the sqlite3 tool; "" when there is none.
std::string storeValue(const std::string& dataDir, const std::string& key) {
  const std::string command =
      "sqlite3 " + dataDir + "/store.db \"SELECT value FROM kv WHERE key = '" + key + "'\"";
  std::string value;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buf[256];
    while (size_t n = fread(buf, 1, sizeof buf, pipe)) value.append(buf, n);
    pclose(pipe);
  }
  while (!value.empty() && (value.back() == '\n' || value.back() == '\r')) value.pop_back();
  return value;
}

class LevelEndRun : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::system("command -v sqlite3 > /dev/null 2>&1") != 0) {
      GTEST_SKIP() << "the sqlite3 command-line tool is not installed";
    }
    char tmpl[] = "/tmp/razehold-level-end-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root_ = tmpl;
    data_ = root_ + "/data";
    assets_ = root_ + "/assets";
    fs::create_directories(data_);
    fs::create_directories(assets_ + "/scenes");
    for (const fs::directory_entry& e : fs::directory_iterator(rh::builtInAssetsDir())) {
      if (e.path().filename() != "scenes") {
        fs::create_directory_symlink(e.path(), assets_ + "/" + e.path().filename().string());
      }
    }
    for (const fs::directory_entry& e :
         fs::directory_iterator(rh::builtInAssetsDir() + "/scenes")) {
      if (e.path().filename() != "Gameplay.json") {
        fs::create_symlink(e.path(), assets_ + "/scenes/" + e.path().filename().string());
      }
    }
  }
  void TearDown() override {
    if (!root_.empty()) fs::remove_all(root_);
  }

  // The campaign scene plus the ad service (and, when given, more root objects). With
  // `stopAtLevelEnd` the level-complete dialog's next button does nothing, so the bot stays on
  // the first level's result instead of playing on.
  void writeCampaign(const Json& extraObjects = Json::array(), bool stopAtLevelEnd = false,
                     size_t levelCount = 0) {
    Json scene = Json::parse(readFile(rh::builtInAssetsDir() + "/scenes/Gameplay.json"));
    if (levelCount > 0) {
      // The campaign ends after its first levelCount levels.
      for (Json& o : scene["objects"]) {
        if (o.value("name", "") != "GameManager") continue;
        Json& levels = o["components"][0]["fields"]["levels"];
        levels.erase(levels.begin() + static_cast<std::ptrdiff_t>(levelCount), levels.end());
      }
    }
    if (stopAtLevelEnd) {
      for (Json& o : scene["objects"]) {
        if (o.value("template", "") != "templates/gameplay/hud/hud") continue;
        o["overrides"].push_back({{"path", "LevelCompleteDialog/Panel/NextButton"},
                                  {"type", "Button"},
                                  {"fields", {{"onClick", Json::array()}}}});
      }
    }
    scene["objects"].push_back(
        {{"name", "Ads"},
         {"components", Json::array({{{"type", "AdsManager"},
                                      {"fields",
                                       {{"interstitialAdUnitId", "inter-unit"},
                                        {"rewardedAdUnitId", "reward-unit"},
                                        {"bannerAdUnitId", "banner-unit"},
                                        {"PrivacyPolicyLink", "https://example.invalid/ad-privacy"},
                                        {"timeToLoadNextScene", 100000}}}}})}});
    for (const Json& o : extraObjects) scene["objects"].push_back(o);
    std::ofstream(assets_ + "/scenes/Gameplay.json") << scene.dump();
  }

  // A returning player with advert consent given, about to play the first level.
  void returningPlayer(int cash) {
    std::unique_ptr<rh::KeyValueStore> store = rh::openKeyValueStore(data_);
    ASSERT_TRUE(store->persistent());
    store->setInt("FirstCutScene", 1);
    store->setInt("CurrentLevel", 0);
    store->setInt("isConsentYes", 1);
    store->setInt("PlayerTotalCash", cash);
    ASSERT_TRUE(store->save());
  }

  std::string run(const std::string& args) {
    const std::string logFile = root_ + "/run.log";
    const testing_support::RunResult r =
        testing_support::runGame("--headless --scene Gameplay --dt 0.0333333 --seed 5 --data-dir " +
                                     data_ + " --log " + logFile + " " + args,
                                 "RAZEHOLD_ASSETS_DIR=" + assets_ + " ");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    return readFile(logFile);
  }

  std::string root_, data_, assets_;
};

TEST_F(LevelEndRun, TheBotsFirstWinIsSavedPaidAndLogged) {
  writeCampaign(Json::array(), true);
  returningPlayer(1000);
  // The one-level campaign has no level to go on to: the bots end the run on the dialog.
  const std::string log = run("--autoplay-plan levels=1 --frames 4500 --ads latency=0");
  ASSERT_EQ(countOf(log, "LevelComplete: "), 1) << log;

  EXPECT_EQ(storeValue(data_, "Level0CompleteStatus"), "Completed");
  EXPECT_EQ(storeValue(data_, "CurrentLevel1Status"), "Unlocked");
  EXPECT_EQ(storeValue(data_, "CurrentLevel"), "1");
  // The first level pays its cash per star for each star kept; nothing else.
  const Json scene = Json::parse(readFile(rh::builtInAssetsDir() + "/scenes/Gameplay.json"));
  int cashFor1Star = -1;
  for (const Json& o : scene["objects"]) {
    if (o.value("name", "") != "Levels") continue;
    cashFor1Star = o["children"][0]["components"][0]["fields"]["cashFor1Star"].get<int>();
  }
  ASSERT_GT(cashFor1Star, 0);
  const size_t at = log.find("LevelComplete: ");
  ASSERT_NE(at, std::string::npos);
  const int stars = std::stoi(log.substr(at + 15));
  EXPECT_EQ(storeValue(data_, "PlayerTotalCash"), std::to_string(1000 + stars * cashFor1Star));
  EXPECT_EQ(storeValue(data_, "Level0Stars"), std::to_string(stars));

  const std::string analytics = readFile(data_ + "/analytics.jsonl");
  EXPECT_EQ(countOf(analytics, "\"Level_Complete_01\""), 1) << analytics;
}

TEST_F(LevelEndRun, WinningTheCampaignsLastLevelUnlocksNothingPastIt) {
  writeCampaign(Json::array(), false, 1);
  returningPlayer(0);
  const std::string log = run("--autoplay-plan levels=1 --frames 4500 --ads latency=0");
  ASSERT_EQ(countOf(log, "LevelComplete: "), 1) << log;
  EXPECT_EQ(storeValue(data_, "Level0CompleteStatus"), "Completed");
  EXPECT_EQ(storeValue(data_, "CurrentLevel"), "0") << "the last level stays the current one";
  EXPECT_EQ(storeValue(data_, "CurrentLevel1Status"), "") << "no level past the campaign";
  const std::string analytics = readFile(data_ + "/analytics.jsonl");
  EXPECT_EQ(countOf(analytics, "\"Level_Complete_01\""), 1) << analytics;
}

TEST_F(LevelEndRun, ABeatenPlayerIsOfferedOneContinueThenTheGameIsOver) {
  // A hard hitter next to the first level's start: three blows take the player below 3 hit
  // points, after the ad service has a rewarded advert ready.
  writeCampaign(Json::array({{{"name", "Bruiser"},
                              {"position", {-6, 0, -5}},
                              {"components", Json::array({{{"type", "NpcAi"},
                                                           {"fields",
                                                            {{"canAttack", true},
                                                             {"attackRange", 10},
                                                             {"attackDamage", 40},
                                                             {"attackInterval", 10},
                                                             {"needsLineOfSight", false},
                                                             {"walkSpeed", 0}}}}})}}}));
  returningPlayer(0);
  const std::string script = root_ + "/input.jsonl";
  std::ofstream(script) << R"({"frame": 10, "click": "HUD/StartDialog/Panel/StartButton"})"
                           "\n"
                        << R"({"frame": 20, "click": "HUD/ItemsList/CloseButton"})"
                           "\n"
                        // Watch the advert (the viewer closes it early), then decline.
                        << R"({"gameTime": 25, "click": "HUD/ContinuePopUp/Panel/WatchButton"})"
                           "\n"
                        << R"({"gameTime": 35, "click": "HUD/ContinuePopUp/Panel/NoThanksButton"})"
                           "\n";
  const std::string log = run("--frames 1800 --ads latency=0,viewer=close --input " + script);

  EXPECT_EQ(countOf(log, "ContinueCoroutine"), 1) << log;
  // The advert was shown, closed before its end, and granted nothing.
  EXPECT_EQ(countOf(log, "OnRewardedAdDisplayedEvent"), 1) << log;
  EXPECT_EQ(countOf(log, "OnRewardedAdHiddenEvent"), 1) << log;
  EXPECT_EQ(log.find("Continue_reward"), std::string::npos) << log;
  EXPECT_EQ(countOf(log, "Log:LevelFail_00"), 1) << log;
  EXPECT_EQ(log.find("LevelComplete"), std::string::npos);
  const std::string analytics = readFile(data_ + "/analytics.jsonl");
  EXPECT_EQ(countOf(analytics, "\"LevelFail_00\""), 1) << analytics;
  EXPECT_EQ(storeValue(data_, "CurrentLevel"), "0");
  EXPECT_EQ(storeValue(data_, "Level0CompleteStatus"), "");
}

}  // namespace
}  // namespace game
