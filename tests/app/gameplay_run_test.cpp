// The campaign scene run through the real executable, headless, with saved progress prepared in
// its data directory and the player's taps given as an input script.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/store/key_value_store.h"
#include "platform/store/key_value_store_opener.h"
#include "support/game_process.h"

namespace {

using testing_support::RunResult;

RunResult run(const std::string& args) {
  return testing_support::runGame(args);
}

std::vector<std::string> linesStartingWith(const std::string& text, const std::string& prefix) {
  std::vector<std::string> found;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(prefix, 0) == 0) found.push_back(line);
  }
  return found;
}

// The start button, then the task list's close button, as a player taps them.
constexpr const char* kStartAndCloseTasks =
    "{\"frame\": 5, \"click\": \"HUD/StartDialog/Panel/StartButton\"}\n"
    "{\"frame\": 8, \"click\": \"HUD/ItemsList/CloseButton\"}\n";

class GameplayHeadlessRun : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/razehold-gameplay-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // Saved progress of a player who has seen the opening cut-scene and plays `level` next.
  void returningPlayer(int level) {
    std::unique_ptr<rh::KeyValueStore> store = rh::openKeyValueStore(dir_);
    ASSERT_TRUE(store->persistent());
    store->setInt("FirstCutScene", 1);
    store->setInt("CurrentLevel", level);
    ASSERT_TRUE(store->save());
  }

  int storedInt(const std::string& key, int fallback) {
    return rh::openKeyValueStore(dir_)->getInt(key, fallback);
  }

  // Runs the campaign scene for `frames` frames of `dt` seconds with the given taps; returns
  // the log file's text (the terminal's is kept in terminal_).
  std::string play(int frames, double dt, const std::string& taps) {
    const std::string script = dir_ + "/taps.jsonl";
    std::ofstream(script) << taps;
    const std::string logFile = dir_ + "/run.log";
    const RunResult r = run("--headless --log-level info --scene Gameplay --seed 5 --frames " +
                            std::to_string(frames) + " --dt " + std::to_string(dt) +
                            " --data-dir " + dir_ + " --log " + logFile + " --input " + script);
    EXPECT_EQ(r.exitCode, 0) << r.output;
    terminal_ = r.output;
    std::ifstream in(logFile);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  std::string dir_;
  std::string terminal_;
};

TEST_F(GameplayHeadlessRun, StartsTheStoredLevelAndTheStartButtonOpensTheTaskList) {
  returningPlayer(2);
  const std::string log = play(40, 0.1, kStartAndCloseTasks);
  EXPECT_NE(log.find("Loading scene \"Gameplay\""), std::string::npos) << log;
  EXPECT_EQ(linesStartingWith(log, "[error]"), std::vector<std::string>{}) << log;
  // Each tap found its button, on top and interactable. The close button is only there once
  // the start button has opened the task list.
  EXPECT_EQ(log.find("Click on"), std::string::npos) << log;
  EXPECT_EQ(log.find("to click"), std::string::npos) << log;
  EXPECT_NE(log.find("finished at frame 8"), std::string::npos) << log;
  EXPECT_EQ(storedInt("CurrentLevel", -1), 2) << "starting a level leaves the progress alone";
  EXPECT_EQ(storedInt("IsFirstTime", -1), 0);
}

TEST_F(GameplayHeadlessRun, AStoredLevelPastTheLastReplaysTheLastLevel) {
  returningPlayer(12);
  const std::string log = play(5, 0.1, "");
  EXPECT_NE(log.find("replaying the last level, level 11"), std::string::npos) << log;
  EXPECT_EQ(linesStartingWith(log, "[error]"), std::vector<std::string>{}) << log;
  EXPECT_EQ(storedInt("CurrentLevel", -1), 11);
}

// Level 1 is a 90 second time trial. The start button at frame 5 (the game frozen until then)
// starts the clock; the clock runs once the task list closes at frame 8, shows 0 after 89 more
// seconds and fails the level a second later, about frame 908.
TEST_F(GameplayHeadlessRun, ATimeTrialLeftToRunOutLogsWhyItWasLost) {
  returningPlayer(0);
  const std::string log = play(1000, 0.1, kStartAndCloseTasks);
  EXPECT_EQ(linesStartingWith(log, "[error]"), std::vector<std::string>{}) << log;
  EXPECT_EQ(log.find("Click on"), std::string::npos) << log;
  EXPECT_EQ(log.find("to click"), std::string::npos) << log;
  for (const std::string& text : {log, terminal_}) {
    const size_t started = text.find("Level clock started: TimeTrial 90 s");
    const size_t lost = text.find("GameOver: You Need To Be More Fast");
    EXPECT_NE(started, std::string::npos) << text;
    ASSERT_NE(lost, std::string::npos) << text;
    EXPECT_LT(started, lost);
    EXPECT_EQ(text.find("GameOver:", lost + 1), std::string::npos) << "lost twice: " << text;
    EXPECT_EQ(text.find("LevelComplete"), std::string::npos) << text;
  }
}

// Without taps the start dialog waits: nothing starts the clock, so nothing is lost.
TEST_F(GameplayHeadlessRun, WithoutTheStartButtonTheClockNeverStarts) {
  returningPlayer(0);
  const std::string log = play(150, 0.1, "");
  EXPECT_EQ(linesStartingWith(log, "[error]"), std::vector<std::string>{}) << log;
  EXPECT_EQ(log.find("Level clock started"), std::string::npos) << log;
  EXPECT_EQ(log.find("GameOver"), std::string::npos) << log;
}

// A player's very first level: the opening cut-scene (2 s of fade, 6 s of flight) brings the
// HUD back with the start dialog, whose button then starts the clock as usual.
TEST_F(GameplayHeadlessRun, TheFirstLevelEverPlaysTheCutSceneBeforeTheStartDialog) {
  const std::string early = play(60, 0.1, kStartAndCloseTasks);
  EXPECT_NE(early.find("no active object \"HUD/StartDialog/Panel/StartButton\""), std::string::npos)
      << "the start dialog showed during the cut-scene: " << early;
  EXPECT_EQ(early.find("Level clock started"), std::string::npos) << early;

  // A new player again.
  std::filesystem::remove_all(dir_);
  std::filesystem::create_directory(dir_);
  const std::string later =
      play(120, 0.1, "{\"frame\": 95, \"click\": \"HUD/StartDialog/Panel/StartButton\"}\n");
  EXPECT_EQ(linesStartingWith(later, "[error]"), std::vector<std::string>{}) << later;
  EXPECT_EQ(later.find("to click"), std::string::npos) << later;
  EXPECT_NE(later.find("Level clock started: TimeTrial 90 s"), std::string::npos) << later;
  EXPECT_EQ(storedInt("FirstCutScene", 0), 1);
}

}  // namespace
