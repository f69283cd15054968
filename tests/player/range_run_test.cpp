// The training range through the real executable: it loads clean, a scripted player fires the
// Kar98 dry through its reloads, and a thrown grenade breaks a crate.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/game_process.h"

namespace {

using testing_support::RunResult;

std::vector<std::string> linesWith(const std::string& text, const std::string& part) {
  std::vector<std::string> found;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (line.find(part) != std::string::npos) found.push_back(line);
  }
  return found;
}

// The order in which the lines with `part` mention each of `expected`, one after another.
bool inOrder(const std::vector<std::string>& lines, const std::vector<std::string>& expected) {
  size_t next = 0;
  for (const std::string& line : lines) {
    if (next < expected.size() && line.find(expected[next]) != std::string::npos) ++next;
  }
  return next == expected.size();
}

class RangeRun : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = testing_support::makeTempDirectory("razehold-range");
    ASSERT_FALSE(dir_.empty());
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  RunResult play(const std::string& script, int frames) {
    const std::string scriptPath = dir_ + "/input.jsonl";
    std::ofstream(scriptPath) << script;
    return testing_support::runGame("--headless --scene Range --data-dir " + dir_ +
                                    "/data --frames " + std::to_string(frames) + " --input " +
                                    scriptPath + " --log " + dir_ + "/range.log");
  }
  std::string log() const { return testing_support::readTextFile(dir_ + "/range.log"); }

  std::string dir_;
};

TEST_F(RangeRun, TheRangeLoadsWithoutErrorsAndShowsTheFirstRifle) {
  const RunResult r = play("", 60);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_TRUE(linesWith(r.output, "[error]").empty()) << r.output;
  const std::string text = log();
  EXPECT_FALSE(linesWith(text, "Range: weapon Kar98").empty()) << text;
  EXPECT_FALSE(linesWith(text, "Range: ammo 10 / 5").empty()) << text;
}

TEST_F(RangeRun, Kar98FiredDryReloadsTheWholeMagazineThenClicks) {
  // Fire held for 26 s: ten shots, the stripper clip from an empty magazine, five more, dry.
  // Then a press of R that has nothing to load.
  const RunResult r = play(
      "{\"gameTime\": 1.0, \"button\": \"Fire1\", \"state\": \"down\"}\n"
      "{\"gameTime\": 27.0, \"button\": \"Fire1\", \"state\": \"up\"}\n"
      "{\"gameTime\": 27.5, \"button\": \"Reload\", \"state\": \"down\"}\n"
      "{\"gameTime\": 27.7, \"button\": \"Reload\", \"state\": \"up\"}\n",
      60 * 30);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const std::vector<std::string> ammo = linesWith(log(), "Range: ammo");
  EXPECT_TRUE(inOrder(ammo, {"ammo 10 / 5", "ammo 9 / 5", "ammo 1 / 5", "ammo 0 / 5", "ammo 5 / 0",
                             "ammo 4 / 0", "ammo 0 / 0"}))
      << testing::PrintToString(ammo);
  EXPECT_EQ(ammo.back().substr(ammo.back().find("ammo")), "ammo 0 / 0")
      << "nothing loads from an empty reserve";
  for (const std::string& line : ammo) EXPECT_EQ(line.find('-'), std::string::npos) << line;
}

TEST_F(RangeRun, AGrenadeThrownAtACrateDestroysIt) {
  const RunResult r = play(
      "{\"gameTime\": 1.0, \"button\": \"ThrowGrenade\", \"state\": \"down\"}\n"
      "{\"gameTime\": 1.2, \"button\": \"ThrowGrenade\", \"state\": \"up\"}\n",
      60 * 6);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const std::string text = log();
  EXPECT_FALSE(linesWith(text, "Range: grenades 5").empty()) << text;
  EXPECT_FALSE(linesWith(text, "Crate: Crate4 destroyed").empty()) << text;
  EXPECT_TRUE(linesWith(text, "Crate: Crate1 destroyed").empty()) << "the far crates stand";
}

}  // namespace
