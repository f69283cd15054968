#pragma once
// Runs of the real executable on the campaign scene, as a player meets it: the real scene with
// an ad service added and its first levels made short. The player starts looking along +Z and
// each wave is one vase floating at eye height just in front, so an input script that taps Fire1
// breaks it. Everything else (HUD, dialogs, the level controller, the adverts) is the game's own.
// The store is read with the sqlite3 tool, the log from the run's log file.
//
// The assets helpers (the shipped assets with some scenes of the test's own, the ad service)
// serve the other runs that need an ad service or a changed scene.

#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/built_in_paths.h"
#include "platform/store/key_value_store.h"
#include "support/first_level_run.h"
#include "support/game_process.h"
#include "support/temp_assets.h"

namespace game::campaign_run {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using testing_support::readTextFile;
using testing_support::storedValue;

inline constexpr double kDt = 1.0 / 30.0;
// The first rewarded and full-screen adverts are loaded 15 s of play after the network starts;
// the tests that need one shoot after this many frames.
inline constexpr int kAdvertsReadyFrame = 540;

inline int countOf(const std::string& text, const std::string& needle) {
  int n = 0;
  for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) {
    ++n;
  }
  return n;
}

// How often the log says `message` (a whole line's text), counting the lines folded into
// "… repeated N more times" too.
inline int linesSaying(const std::string& log, const std::string& message) {
  int n = 0;
  bool last = false;
  std::istringstream in(log);
  for (std::string line; std::getline(in, line);) {
    const size_t text = line.find("] ");
    const std::string said = text == std::string::npos ? line : line.substr(text + 2);
    if (said.rfind("… repeated ", 0) == 0) {
      if (last) n += std::atoi(said.c_str() + std::string("… repeated ").size());
      continue;
    }
    last = said == message;
    if (last) ++n;
  }
  return n;
}

// One line of an input script each.
inline std::string click(int frame, const std::string& path) {
  return "{\"frame\": " + std::to_string(frame) + ", \"click\": \"" + path + "\"}\n";
}
inline std::string read(int frame, const std::string& path) {
  return "{\"frame\": " + std::to_string(frame) + ", \"read\": \"" + path + "\"}\n";
}
// Taps Fire1 every 10 frames from `from` to `to`.
inline std::string shoot(int from, int to) {
  std::string lines;
  for (int f = from; f < to; f += 10) {
    lines += "{\"frame\": " + std::to_string(f) + ", \"button\": \"Fire1\", \"state\": \"down\"}\n";
    lines +=
        "{\"frame\": " + std::to_string(f + 2) + ", \"button\": \"Fire1\", \"state\": \"up\"}\n";
  }
  return lines;
}
// The start dialog's button, then the task list's close button.
inline std::string startLevel(int frame) {
  return click(frame, "HUD/StartDialog/Panel/StartButton") +
         click(frame + 10, "HUD/ItemsList/CloseButton");
}

inline constexpr const char* kCompleteDialog = "HUD/LevelCompleteDialog/Panel/";
inline constexpr const char* kGameOverMessage = "HUD/GameOverDialog/Panel/Message";
inline constexpr const char* kCompleteTitle = "HUD/LevelCompleteDialog/Panel/Title";

// A friendly neighbour standing still at `position`, facing the player's start.
inline Json friendlyAt(const Json& position) {
  return {{"template", "templates/gameplay/characters/neighbour"},
          {"name", "Neighbour"},
          {"position", position},
          {"rotation", {0, 180, 0}},
          {"overrides", Json::array({{{"type", "NpcAi"}, {"fields", {{"walkSpeed", 0}}}}})}};
}

// The shipped scene file `file` ("Gameplay.json"), to change and write into a test's assets.
inline Json shippedScene(const std::string& file) {
  return Json::parse(readTextFile(rh::builtInAssetsDir() + "/scenes/" + file));
}

// Makes `assets` the real assets directory, as links, but for the scene files `own` names: the
// test writes those itself (RAZEHOLD_ASSETS_DIR points the game there).
inline void linkShippedAssets(const std::string& assets, std::initializer_list<const char*> own) {
  fs::create_directories(assets + "/scenes");
  const std::string real = rh::builtInAssetsDir();
  for (const fs::directory_entry& e : fs::directory_iterator(real)) {
    if (e.path().filename() != "scenes") {
      fs::create_directory_symlink(e.path(), assets + "/" + e.path().filename().string());
    }
  }
  for (const fs::directory_entry& e : fs::directory_iterator(real + "/scenes")) {
    const std::string name = e.path().filename().string();
    if (std::find(own.begin(), own.end(), name) == own.end()) {
      fs::create_symlink(e.path(), assets + "/scenes/" + name);
    }
  }
}

// The ad service on the local network, as the boot scene would have started it.
inline Json adService() {
  return {
      {"name", "Ads"},
      {"components", Json::array({{{"type", "AdsManager"},
                                   {"fields",
                                    {{"interstitialAdUnitId", "inter-unit"},
                                     {"rewardedAdUnitId", "reward-unit"},
                                     {"bannerAdUnitId", "banner-unit"},
                                     {"PrivacyPolicyLink", "https://example.invalid/ad-privacy"},
                                     {"timeToLoadNextScene", 100000}}}}})}};
}

class CampaignRun : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testing_support::hasSqliteTool()) {
      GTEST_SKIP() << "the sqlite3 command-line tool is not installed";
    }
    data_ = dir_.file("data");
    assets_ = dir_.file("assets");
    fs::create_directories(data_);
    linkShippedAssets(assets_, {"Gameplay.json"});
    scene_ = shippedScene("Gameplay.json");
    addObject(adService());
  }

  // The menu scene with the ad service added, for runs that start there.
  void menuWithAdService() {
    Json menu = shippedScene("Main.json");
    menu["objects"].push_back(adService());
    fs::remove(assets_ + "/scenes/Main.json");
    std::ofstream(assets_ + "/scenes/Main.json") << menu.dump();
  }

  Json& levelObject(int index) {
    for (Json& o : scene_["objects"]) {
      if (o.value("name", "") == "Levels") return o["children"][static_cast<size_t>(index)];
    }
    ADD_FAILURE() << "the campaign scene has no Levels object";
    return scene_;
  }
  Json& levelFields(int index) { return levelObject(index)["components"][0]["fields"]; }

  // Level `index` becomes `waves` waves of one vase each in front of the player (each a little
  // further than the last). Its other objects go; `extra` objects join it.
  void shortLevel(int index, int waves = 1, const Json& extra = Json::array()) {
    Json& level = levelObject(index);
    Json& fields = levelFields(index);
    Json start;
    for (const Json& child : level["children"]) {
      if (child.value("name", "") == "PlayerStart") start = child;
    }
    start["position"] = {-6, 0, -7};
    start["rotation"] = {0, 0, 0};
    level["children"] = Json::array({start});
    fields["levelsWave"] = Json::array();
    fields["Indicators"] = Json::array();
    for (int w = 0; w < waves; ++w) {
      const std::string id = "Short" + std::to_string(index) + "Wave" + std::to_string(w);
      level["children"].push_back(
          {{"name", "Wave " + std::to_string(w + 1)},
           {"id", id},
           {"active", false},
           {"children", Json::array({{{"template", "templates/gameplay/props/vase"},
                                      {"position", {-6, 1.35, -5.5 + 0.5 * w}}}})}});
      fields["levelsWave"].push_back(
          {{"waveParent", {{"ref", id}}}, {"levelsProp", 1}, {"levelsFriendly", 0}});
    }
    for (const Json& o : extra) level["children"].push_back(o);
  }

  // Moves the prop of wave `wave` of a short level.
  void moveProp(int index, int wave, const Json& position) {
    levelObject(index)["children"][static_cast<size_t>(wave) + 1]["children"][0]["position"] =
        position;
  }

  void addObject(const Json& object) { scene_["objects"].push_back(object); }

  // A hard hitter behind the player's start: its third blow, about 16 s into the level (after
  // the ad service has loaded a rewarded advert), leaves the player below 3 hit points.
  void addBruiser() {
    addObject({{"name", "Bruiser"},
               {"position", {-6, 0, -9}},
               {"components", Json::array({{{"type", "NpcAi"},
                                            {"fields",
                                             {{"canAttack", true},
                                              {"attackRange", 10},
                                              {"attackDamage", 33},
                                              {"attackInterval", 8},
                                              {"needsLineOfSight", false},
                                              {"walkSpeed", 0}}}}})}});
  }

  // A returning player with advert consent given, about to play `level`; nothing else saved.
  void returningPlayer(int cash, int level = 0) {
    fs::remove_all(data_);
    fs::create_directories(data_);
    ASSERT_TRUE(testing_support::saveReturningPlayer(data_, level, [&](rh::KeyValueStore& store) {
      store.setInt("isConsentYes", 1);
      store.setInt("PlayerTotalCash", cash);
      // The menu's first-visit set-up (starting cash, the first gun) was done long ago.
      store.setString("FirstTimePlayer", "No");
      store.setString("SetGun1Status", "Unlocked");
      store.setInt("SelectedGun", 1);
    }));
  }

  // Plays the campaign scene for `frames` frames with `script`; the whole log.
  std::string run(const std::string& script, int frames,
                  const std::string& ads = "latency=0,viewer=watch",
                  const std::string& scene = "Gameplay") {
    std::ofstream(assets_ + "/scenes/Gameplay.json") << scene_.dump();
    const std::string input = dir_.file("input.jsonl");
    const std::string logFile = dir_.file("run.log");
    std::ofstream(input) << script;
    fs::remove(logFile);
    const testing_support::RunResult r = testing_support::runGame(
        "--headless --scene " + scene + " --dt " + std::to_string(kDt) + " --seed 5 --frames " +
            std::to_string(frames) + " --data-dir " + data_ + " --log " + logFile + " --ads " +
            ads + " --input " + input,
        "RAZEHOLD_ASSETS_DIR=" + assets_ + " ");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    return readTextFile(logFile);
  }

  // Starts the campaign scene in the background with `script` and no end; ends it with SIGKILL,
  // as a crash would, once the log shows `marker` and a moment more has passed. False when the
  // marker never came.
  bool runUntilCrash(const std::string& script, const std::string& marker) {
    std::ofstream(assets_ + "/scenes/Gameplay.json") << scene_.dump();
    const std::string input = dir_.file("input.jsonl");
    const std::string logFile = dir_.file("run.log");
    std::ofstream(input) << script;
    fs::remove(logFile);
    const pid_t pid = testing_support::startGame(
        "--headless --scene Gameplay --dt " + std::to_string(kDt) + " --seed 5 --data-dir " +
            data_ + " --log " + logFile + " --input " + input,
        dir_.file("terminal.txt"), "RAZEHOLD_ASSETS_DIR=" + assets_ + " ");
    bool seen = false;
    for (int waited = 0; waited < 600 && !seen; ++waited) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      seen = readTextFile(logFile).find(marker) != std::string::npos;
    }
    if (seen) std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(testing_support::stopGame(pid, SIGKILL), 128 + SIGKILL);
    return seen;
  }

  std::string stored(const std::string& key) const { return storedValue(data_, key); }
  int analyticsCount(const std::string& event) const {
    return countOf(readTextFile(data_ + "/analytics.jsonl"), "\"" + event + "\"");
  }

  test_support::TempDir dir_;
  std::string data_, assets_;
  Json scene_;
};

// What a "read" logged for the text at `path`; "" when it was not read.
inline std::string shownText(const std::string& log, const std::string& path) {
  const std::string prefix = "Shown text " + path + ": ";
  const size_t at = log.rfind(prefix);
  if (at == std::string::npos) return "";
  const size_t from = at + prefix.size();
  return log.substr(from, log.find('\n', from) - from);
}

}  // namespace game::campaign_run
