// Levels 5 to 12 through the real executable: the neighbours come into the house on their
// rounds, fight back when they see the player, and call the police ("working") in most levels,
// and the bot still wins every level.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "platform/store/key_value_store.h"
#include "platform/store/key_value_store_opener.h"
#include "support/game_process.h"

namespace game {
namespace {

TEST(NeighboursRun, TheNeighboursAttackAndCallThePoliceInMostOfTheLaterLevels) {
  const std::string dir = testing_support::makeTempDirectory("razehold-neighbours");
  ASSERT_FALSE(dir.empty());
  {
    std::unique_ptr<rh::KeyValueStore> store = rh::openKeyValueStore(dir);
    ASSERT_TRUE(store->persistent());
    store->setInt("FirstCutScene", 1);
    store->setInt("CurrentLevel", 4);  // the fifth level
    store->setInt("isConsentYes", 1);
    ASSERT_TRUE(store->save());
  }
  const testing_support::RunResult r = testing_support::runGame(
      "--headless --scene Gameplay --dt 0.0333333 --seed 5 --frames 60000 --data-dir " + dir +
      " --log " + dir + "/run.log --autoplay-plan levels=8");
  const std::string log = testing_support::readTextFile(dir + "/run.log");
  std::filesystem::remove_all(dir);
  ASSERT_EQ(r.exitCode, 0) << r.output;

  // Walk the log level by level: a level ends with its completion line.
  int levels = 0;
  int levelsWithACall = 0;
  bool called = false;
  std::istringstream lines(log);
  for (std::string line; std::getline(lines, line);) {
    if (line.find("] working") != std::string::npos) called = true;
    if (line.find("LevelComplete: ") != std::string::npos) {
      ++levels;
      levelsWithACall += called ? 1 : 0;
      called = false;
    }
    EXPECT_EQ(line.find("GameOver"), std::string::npos) << line;
  }
  EXPECT_EQ(levels, 8) << log;
  EXPECT_GE(levelsWithACall, 5) << "levels 5-12 in which a neighbour called the police";
}

}  // namespace
}  // namespace game
