// The bots against every dialog a player meets on a long road, through the real executable,
// headless, from a fresh data directory: the rating prompt that comes up over the fourth
// level-complete dialog, adverts left to the person at the screen, and a road the bots cannot
// take further, which must end the run (exit code 3, one line saying where) instead of spinning.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/engine/built_in_paths.h"
#include "support/game_process.h"

namespace game {
namespace {

namespace fs = std::filesystem;
using testing_support::readTextFile;
using testing_support::runGame;
using testing_support::RunResult;
using testing_support::storedValue;

constexpr const char* kRunArgs = " --headless --dt 0.0333333 --seed 7";

int countOf(const std::string& text, const std::string& needle) {
  int n = 0;
  for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
  return n;
}

std::vector<std::string> linesWith(const std::string& text, const std::string& part) {
  std::vector<std::string> found;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (line.find(part) != std::string::npos) found.push_back(line);
  }
  return found;
}

class AutoplayDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = testing_support::makeTempDirectory("razehold-dialogs");
    ASSERT_FALSE(root_.empty());
  }
  void TearDown() override {
    if (!root_.empty()) fs::remove_all(root_);
  }

  // One run on a save of its own; `log` gets the log file.
  RunResult run(const std::string& name, const std::string& args, std::string& log,
                const std::string& environment = "") {
    const std::string data = root_ + "/" + name;
    fs::create_directories(data);
    const std::string logFile = root_ + "/" + name + ".log";
    const RunResult r =
        runGame(std::string(kRunArgs) + " --data-dir " + data + " --log " + logFile + " " + args,
                environment);
    log = readTextFile(logFile);
    return r;
  }
  std::string stored(const std::string& name, const std::string& key) const {
    return storedValue(root_ + "/" + name, key);
  }

  std::string root_;
};

// A fresh game shows the rating prompt over the fourth level-complete dialog. The bots answer
// it as the plan says and play on to the fifth level.
TEST_F(AutoplayDialogs, TheRatingPromptOverTheFourthLevelIsAnsweredAndTheRoadGoesOn) {
  if (!testing_support::hasSqliteTool()) GTEST_SKIP() << "the sqlite3 tool is not installed";
  struct Case {
    const char* name;
    const char* plan;
    const char* answer;  // the prompt's button the bot presses (the menu's prompt lives on)
    const char* isRated;
  };
  for (const Case& c : {Case{"later", "levels=5", "Autopilot: press NoButton", ""},
                        Case{"rate", "levels=5,rate=4", "Autopilot: press YesButton", "1"}}) {
    SCOPED_TRACE(c.name);
    std::string log;
    // 500 s of game time: far more than five levels take.
    const RunResult r = run(c.name,
                            std::string("--frames 15000 --ads fill=1,latency=0.2,viewer=watch "
                                        "--autoplay-plan ") +
                                c.plan,
                            log);
    EXPECT_EQ(r.exitCode, 0) << r.output.substr(0, 3000);
    EXPECT_EQ(countOf(log, "LevelComplete: "), 5) << log.substr(0, 20000);
    EXPECT_NE(log.find("Autopilot: the plan is done (5 levels completed); the run ends"),
              std::string::npos);
    EXPECT_EQ(countOf(log, c.answer), 1) << log.substr(0, 20000);
    // Never a tap through the prompt onto the dialog under it.
    EXPECT_EQ(countOf(log, "which covers it"), 0);
    EXPECT_EQ(stored(c.name, "Level4CompleteStatus"), "Completed");
    EXPECT_EQ(stored(c.name, "isRated"), c.isRated);
  }
}

// With --ads viewer=player nothing closes an advert but the person at the screen: the bots do,
// once it has played (the reward is paid), or as soon as they may (no reward). Two levels: the
// interstitial on the way to the second, and the double-reward advert of every level-complete
// dialog it is ready for (the second's at least: whether it has loaded by the end of the first
// depends on how long the first level took).
TEST_F(AutoplayDialogs, AdvertsLeftToThePlayerAreClosedAsThePlanSays) {
  struct Case {
    const char* name;
    const char* plan;
    const char* closing;
    bool doubled;
  };
  for (const Case& c :
       {Case{"watch", "double=1,levels=2", "Autopilot: close the watched advert", true},
        Case{"close", "double=1,levels=2,adverts=close", "Autopilot: close the advert early",
             false}}) {
    SCOPED_TRACE(c.name);
    std::string log;
    const RunResult r = run(c.name,
                            std::string("--frames 6000 --ads fill=1,latency=0.2,viewer=player "
                                        "--autoplay-plan ") +
                                c.plan,
                            log);
    EXPECT_EQ(r.exitCode, 0) << r.output.substr(0, 3000);
    EXPECT_NE(log.find("Autopilot: the plan is done (2 levels completed); the run ends"),
              std::string::npos)
        << log.substr(0, 20000);
    EXPECT_EQ(countOf(log, "OnInterstitialDisplayedEvent"), 1) << log.substr(0, 20000);
    const int rewarded = countOf(log, "OnRewardedAdDisplayedEvent");
    EXPECT_GE(rewarded, 1) << log.substr(0, 20000);
    EXPECT_LE(rewarded, 2) << "one per level-complete dialog at most";
    EXPECT_EQ(countOf(log, c.closing), 1 + rewarded) << log.substr(0, 20000);
    EXPECT_EQ(countOf(log, "OnRewardedAdReceivedRewardEvent"), c.doubled ? rewarded : 0);
    // Each dialog's cash, and again after each watched advert: doubled.
    const std::vector<std::string> cash = linesWith(log, "Autopilot: the dialog shows cash ");
    ASSERT_EQ(cash.size(), 2u + (c.doubled ? rewarded : 0)) << log.substr(0, 20000);
    if (c.doubled) {
      const auto number = [](const std::string& line) {
        return std::stoi(line.substr(line.rfind(' ') + 1));
      };
      EXPECT_EQ(number(cash.back()), 2 * number(cash[cash.size() - 2]));
    }
  }
}

// A copy of the shipped assets in which the level's start button takes no tap.
class StuckAssets {
 public:
  explicit StuckAssets(const std::string& dir) : dir_(dir + "/assets") {
    fs::copy(rh::builtInAssetsDir(), dir_, fs::copy_options::recursive);
    const std::string hud = dir_ + "/templates/gameplay/hud/hud.json";
    std::string text = readTextFile(hud);
    const std::string wired =
        "{ \"type\": \"Button\", \"fields\": { \"onClick\": [ { \"target\": { \"ref\": \"HUD\" }, "
        "\"operation\": \"OnCLickLevelStart\" } ] } }";
    const size_t at = text.find(wired);
    ok_ = at != std::string::npos;
    if (!ok_) return;
    text.replace(at, wired.size(),
                 "{ \"type\": \"Button\", \"fields\": { \"interactable\": false, \"onClick\": [ { "
                 "\"target\": { \"ref\": \"HUD\" }, \"operation\": \"OnCLickLevelStart\" } ] } }");
    std::ofstream(hud, std::ios::trunc) << text;
  }
  bool ok() const { return ok_; }
  std::string environment() const { return "RAZEHOLD_ASSETS_DIR=" + dir_ + " "; }

 private:
  std::string dir_;
  bool ok_ = false;
};

TEST_F(AutoplayDialogs, ABotThatGetsNowhereForAMinuteEndsTheRunWithExitCode3AndOneLine) {
  const StuckAssets assets(root_);
  ASSERT_TRUE(assets.ok()) << "the start button is no longer wired as this test expects";
  std::string log;
  // 300 s of game time at most; the bot gives up after 60 s at the start dialog.
  const RunResult r =
      run("stuck", "--scene Gameplay --frames 9000 --autoplay", log, assets.environment());
  EXPECT_EQ(r.exitCode, 3) << r.output.substr(0, 3000);
  const std::vector<std::string> lines = linesWith(r.output, "stuck for");
  ASSERT_EQ(lines.size(), 1u) << r.output.substr(0, 3000);
  EXPECT_NE(lines[0].find("Bots: stuck for 60 s in scene \"Gameplay\": Autopilot: waiting "
                          "StartDialog (no button to press); the run ends"),
            std::string::npos)
      << lines[0];
  EXPECT_EQ(linesWith(log, "stuck for").size(), 1u);
  EXPECT_EQ(countOf(log, "Headless run ended after 9000 frames"), 0) << "it must not run on";
  // A minute and a little of the run's own clock (30 frames a second), not the whole --frames.
  const std::vector<std::string> ended = linesWith(log, "Headless run ended after ");
  ASSERT_EQ(ended.size(), 1u);
  const int frames = std::stoi(ended[0].substr(ended[0].find("after ") + 6));
  EXPECT_GE(frames, 60 * 30);
  EXPECT_LT(frames, 9000);
}

}  // namespace
}  // namespace game
