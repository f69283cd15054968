// Through the real executable: the mission dialog names the level and its time limit (read
// from the campaign scene) in the player's language; the bot wins the first level and the
// level-complete dialog shows the stars it earned; the level selection then shows the stored
// stars on the open buttons and none on the locked ones; every button pressed on the way
// clicks.

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <vector>

#include "platform/engine/built_in_paths.h"
#include "platform/store/key_value_store.h"
#include "platform/store/key_value_store_opener.h"
#include "support/game_process.h"
#include "support/temp_assets.h"

namespace game {
namespace {

using Json = nlohmann::json;

// The campaign's levels in order, as the scene file gives them.
struct LevelData {
  bool timeTrial = false;
  int seconds = 0;  // the time trial's limit
};

std::vector<LevelData> campaignLevels() {
  const Json scene =
      Json::parse(testing_support::readTextFile(rh::builtInAssetsDir() + "/scenes/Gameplay.json"));
  std::vector<LevelData> levels;
  for (const Json& o : scene["objects"]) {
    if (o.value("name", "") != "Levels") continue;
    for (const Json& level : o["children"]) {
      for (const Json& c : level["components"]) {
        const std::string type = c.value("type", "");
        if (type == "LevelTimeTrial") {
          levels.push_back({true, c["fields"].value("levelsTime", 0)});
        } else if (type == "LevelFreeTime") {
          levels.push_back({false, 0});
        }
      }
    }
  }
  return levels;
}

class StarsAndMissionRun : public ::testing::Test {
 protected:
  void storeInt(const char* key, int value) {
    std::unique_ptr<rh::KeyValueStore> store = rh::openKeyValueStore(dir_.path());
    ASSERT_TRUE(store->persistent());
    store->setInt(key, value);
    ASSERT_TRUE(store->save());
  }
  void storeProgress(int currentLevel) {
    storeInt("FirstCutScene", 1);  // no opening cut-scene: the start dialog comes at once
    storeInt("CurrentLevel", currentLevel);
  }
  testing_support::RunResult run(const std::string& args, const std::string& script,
                                 const std::string& environment = "LC_ALL= LANG=en_US.UTF-8 ") {
    const std::string input = dir_.file("input.jsonl");
    std::ofstream(input) << script;
    testing_support::RunResult r = testing_support::runGame(
        "--headless " + args + " --data-dir " + dir_.path() + " --input " + input, environment);
    EXPECT_EQ(r.exitCode, 0) << r.output;
    return r;
  }

  test_support::TempDir dir_;
};

TEST_F(StarsAndMissionRun, TheMissionDialogNamesTheLevelAndItsTimeLimit) {
  const std::vector<LevelData> levels = campaignLevels();
  ASSERT_GE(levels.size(), 4u);
  int trial = -1, freeTime = -1;
  for (int i = 1; i < static_cast<int>(levels.size()); ++i) {
    if (levels[i].timeTrial && trial < 0) trial = i;
    if (!levels[i].timeTrial && freeTime < 0) freeTime = i;
  }
  ASSERT_GE(trial, 0);
  ASSERT_GE(freeTime, 0);
  const std::string trialNumber = std::to_string(trial + 1);
  const std::string trialSeconds = std::to_string(levels[trial].seconds);
  struct Case {
    int level;
    const char* environment;
    std::string number, limit;
  };
  const Case cases[] = {
      {trial, "LC_ALL= LANG=en_US.UTF-8 ", "LEVEL " + trialNumber,
       "TIME LIMIT " + trialSeconds + " SEC"},
      {freeTime, "LC_ALL= LANG=en_US.UTF-8 ", "LEVEL " + std::to_string(freeTime + 1),
       "NO TIME LIMIT"},
      {trial, "LC_ALL= LANG=zh_CN.UTF-8 ", "第 " + trialNumber + " 关",
       "时间限制 " + trialSeconds + " 秒"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.environment + std::to_string(c.level));
    storeProgress(c.level);
    const std::string out = run("--log-level info --scene Gameplay --frames 8",
                                "{\"frame\": 5, \"read\": \"HUD/StartDialog\"}\n", c.environment)
                                .output;
    EXPECT_NE(out.find("Shown text HUD/StartDialog/Panel/LevelNumber: " + c.number + "\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("Shown text HUD/StartDialog/Panel/TimeLimit: " + c.limit + "\n"),
              std::string::npos)
        << out;
  }
}

TEST_F(StarsAndMissionRun, TheResultsShowTheStarsEarnedAndTheLevelButtonsTheStoredOnes) {
  storeProgress(0);
  const std::string logFile = dir_.file("run.log");
  run("--scene Gameplay --dt 0.0333333 --seed 5 --frames 5000 --log " + logFile +
          " --autoplay-plan levels=1,then=stop",
      "");
  const std::string log = testing_support::readTextFile(logFile);
  std::smatch m;
  ASSERT_TRUE(std::regex_search(log, m, std::regex("LevelComplete: ([0-3]) stars"))) << log;
  const std::string earned = m[1];
  EXPECT_NE(log.find("Stars on HUD/LevelCompleteDialog/Panel/Stars: " + earned + " of 3"),
            std::string::npos)
      << log;

  // The menu: past the intro, play, then the selected gun's play button opens the level
  // selection.
  storeInt("SelectedGun", 1);
  const char* presses[] = {"IntroCanvas/Intro/PlayButton", "MenuCanvas/MainMenuPanel/PlayButton",
                           "GunSelection/Panel/Shop/PrimaryGunsPanel/Entries/Gun1/PlayButton"};
  std::string script;
  int frame = 10;
  for (const char* button : presses) {
    script += "{\"frame\": " + std::to_string(frame) + ", \"click\": \"" + button + "\"}\n";
    frame += 10;
  }
  const std::string menu =
      run("--log-level debug --scene Main --frames " + std::to_string(frame + 10), script).output;
  EXPECT_NE(menu.find("Stars on LevelSelection/Grid/Level1/Stars: " + earned + " of 3"),
            std::string::npos)
      << menu;
  // The level it opened has no stars yet; the next one is locked and shows none.
  EXPECT_NE(menu.find("Stars on LevelSelection/Grid/Level2/Stars: 0 of 3"), std::string::npos)
      << menu;
  EXPECT_EQ(menu.find("Stars on LevelSelection/Grid/Level3/Stars"), std::string::npos) << menu;
  for (const char* button : presses) {
    const std::string path(button);
    EXPECT_TRUE(menu.find("Click of " + path + "\n") != std::string::npos ||
                menu.find("Click of " + path + " already played by the button") !=
                    std::string::npos)
        << path << "\n"
        << menu;
  }
}

}  // namespace
}  // namespace game
