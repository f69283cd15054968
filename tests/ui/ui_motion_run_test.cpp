// The typewriter and the screenshot key through the real executable: the open world's start
// dialog types its Chinese objective out one character at a time, and Return saves numbered
// screenshots in the data directory, skipping a name already taken.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/game_process.h"
#include "support/temp_assets.h"

namespace game {
namespace {

std::string keyPress(const char* key, int frame) {
  return "{\"frame\": " + std::to_string(frame) + ", \"key\": \"" + key +
         "\", \"state\": \"down\"}\n{\"frame\": " + std::to_string(frame + 1) + ", \"key\": \"" +
         key + "\", \"state\": \"up\"}\n";
}

TEST(UiMotionRun, TheStartDialogTypesAMultiByteObjectiveOneCharacterAtATime) {
  test_support::TempDir dir;
  // A player who reads Chinese: the objective is shown as written.
  const testing_support::RunResult r = testing_support::runGame(
      "--headless --log-level info --scene Razehold --frames 90 --data-dir " + dir.path(),
      "LC_ALL=zh_CN.UTF-8 ");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  // "破坏道具和室内装饰来切换武器": 14 characters of three bytes each.
  EXPECT_NE(r.output.find("TyperWriter: \"Message\" typed 14 characters (42 bytes)"),
            std::string::npos)
      << r.output;
}

TEST(UiMotionRun, ReturnSavesNumberedScreenshotsAndSkipsATakenName) {
  test_support::TempDir dir;
  const std::string folder = dir.file("data/screenshots");
  std::filesystem::create_directories(folder);
  std::ofstream(folder + "/screenshot1.png") << "an earlier picture";
  const std::string input = dir.file("input.jsonl");
  std::ofstream(input) << keyPress("Return", 10) << keyPress("Return", 20);
  const testing_support::RunResult r = testing_support::runGame(
      "--headless --log-level info --scene Range --frames 30 --screenshot " + dir.file("last.png") +
      " --at-frame 30 --data-dir " + dir.file("data") + " --input " + input);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  for (const char* name : {"screenshot2.png", "screenshot3.png"}) {
    SCOPED_TRACE(name);
    const std::string path = folder + "/" + name;
    EXPECT_NE(r.output.find("Screenshot saved to " + path), std::string::npos) << r.output;
    EXPECT_EQ(testing_support::readTextFile(path).substr(0, 4), "\x89PNG");
  }
  EXPECT_EQ(testing_support::readTextFile(folder + "/screenshot1.png"), "an earlier picture");
  EXPECT_FALSE(std::filesystem::exists(folder + "/screenshot4.png"));
}

}  // namespace
}  // namespace game
