// The level end through the real executable: the bot wins the first level and the result is in
// the store file and the analytics log; a player beaten down is offered one continue, declines
// it after a closed advert, and sees the fail cut-scene and the game-over screen.
//
// Started with --scene Gameplay there is no boot scene and so no ad service; these runs use the
// campaign scene with an ad service added, from an assets directory that is otherwise the real
// one (its other entries are links).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "level/campaign_run.h"
#include "support/first_level_run.h"
#include "support/game_process.h"

namespace game {
namespace {

namespace fs = std::filesystem;
using campaign_run::countOf;
using campaign_run::Json;
using testing_support::readTextFile;
using testing_support::storedValue;

class LevelEndRun : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testing_support::hasSqliteTool()) {
      GTEST_SKIP() << "the sqlite3 command-line tool is not installed";
    }
    root_ = testing_support::makeTempDirectory("razehold-level-end");
    ASSERT_FALSE(root_.empty());
    data_ = root_ + "/data";
    assets_ = root_ + "/assets";
    fs::create_directories(data_);
    campaign_run::linkShippedAssets(assets_, {"Gameplay.json"});
  }
  void TearDown() override {
    if (!root_.empty()) fs::remove_all(root_);
  }

  // The campaign scene plus the ad service (and, when given, more root objects). With
  // `stopAtLevelEnd` the level-complete dialog's next button does nothing, so the bot stays on
  // the first level's result instead of playing on.
  void writeCampaign(const Json& extraObjects = Json::array(), bool stopAtLevelEnd = false,
                     size_t levelCount = 0) {
    Json scene = campaign_run::shippedScene("Gameplay.json");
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
    scene["objects"].push_back(campaign_run::adService());
    for (const Json& o : extraObjects) scene["objects"].push_back(o);
    std::ofstream(assets_ + "/scenes/Gameplay.json") << scene.dump();
  }

  // A returning player with advert consent given, about to play the first level.
  void returningPlayer(int cash) {
    ASSERT_TRUE(testing_support::saveReturningPlayer(data_, 0, [&](rh::KeyValueStore& store) {
      store.setInt("isConsentYes", 1);
      store.setInt("PlayerTotalCash", cash);
    }));
  }

  std::string run(const std::string& args) {
    const std::string logFile = root_ + "/run.log";
    const testing_support::RunResult r =
        testing_support::runGame("--headless --scene Gameplay --dt 0.0333333 --seed 5 --data-dir " +
                                     data_ + " --log " + logFile + " " + args,
                                 "RAZEHOLD_ASSETS_DIR=" + assets_ + " ");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    return readTextFile(logFile);
  }

  std::string root_, data_, assets_;
};

TEST_F(LevelEndRun, TheBotsFirstWinIsSavedPaidAndLogged) {
  writeCampaign(Json::array(), true);
  returningPlayer(1000);
  // The one-level campaign has no level to go on to: the bots end the run on the dialog.
  const std::string log = run("--autoplay-plan levels=1 --frames 4500 --ads latency=0");
  ASSERT_EQ(countOf(log, "LevelComplete: "), 1) << log;

  EXPECT_EQ(storedValue(data_, "Level0CompleteStatus"), "Completed");
  EXPECT_EQ(storedValue(data_, "CurrentLevel1Status"), "Unlocked");
  EXPECT_EQ(storedValue(data_, "CurrentLevel"), "1");
  // The first level pays its cash per star for each star kept; nothing else.
  const Json scene = campaign_run::shippedScene("Gameplay.json");
  int cashFor1Star = -1;
  for (const Json& o : scene["objects"]) {
    if (o.value("name", "") != "Levels") continue;
    cashFor1Star = o["children"][0]["components"][0]["fields"]["cashFor1Star"].get<int>();
  }
  ASSERT_GT(cashFor1Star, 0);
  const size_t at = log.find("LevelComplete: ");
  ASSERT_NE(at, std::string::npos);
  const int stars = std::stoi(log.substr(at + 15));
  EXPECT_EQ(storedValue(data_, "PlayerTotalCash"), std::to_string(1000 + stars * cashFor1Star));
  EXPECT_EQ(storedValue(data_, "Level0Stars"), std::to_string(stars));

  const std::string analytics = readTextFile(data_ + "/analytics.jsonl");
  EXPECT_EQ(countOf(analytics, "\"Level_Complete_01\""), 1) << analytics;
}

TEST_F(LevelEndRun, WinningTheCampaignsLastLevelUnlocksNothingPastIt) {
  writeCampaign(Json::array(), false, 1);
  returningPlayer(0);
  const std::string log = run("--autoplay-plan levels=1 --frames 4500 --ads latency=0");
  ASSERT_EQ(countOf(log, "LevelComplete: "), 1) << log;
  EXPECT_EQ(storedValue(data_, "Level0CompleteStatus"), "Completed");
  EXPECT_EQ(storedValue(data_, "CurrentLevel"), "0") << "the last level stays the current one";
  EXPECT_EQ(storedValue(data_, "CurrentLevel1Status"), "") << "no level past the campaign";
  const std::string analytics = readTextFile(data_ + "/analytics.jsonl");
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
  const std::string analytics = readTextFile(data_ + "/analytics.jsonl");
  EXPECT_EQ(countOf(analytics, "\"LevelFail_00\""), 1) << analytics;
  EXPECT_EQ(storedValue(data_, "CurrentLevel"), "0");
  EXPECT_EQ(storedValue(data_, "Level0CompleteStatus"), "");
}

}  // namespace
}  // namespace game
