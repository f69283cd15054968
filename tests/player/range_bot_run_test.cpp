// The range bot through the real executable: every weapon taken out, fired (or swung) and
// reloaded, a grenade, a melee strike, the ladder and the fall from the tower, each logged.

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/game_process.h"

namespace {

// Runs the game once without a window, lets its built-in bot play the range, and judges the run
// from the log it wrote. The log is reduced to the bot's own lines, which are then searched for
// the expected messages. Apart from the closing line, the order of messages is not checked.
std::vector<std::string> pilotLines(const std::string& text) {
  std::vector<std::string> found;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    // Cutting from the marker onwards drops whatever the logger puts in front, which lets the last
    // line be compared as a whole.
    if (const size_t at = line.find("RangePilot: "); at != std::string::npos)
      found.push_back(line.substr(at));
  }
  return found;
}

// A plain substring search, so a short part also matches longer text; callers add " out" or " ("
// to pin down where the weapon name ends.
bool has(const std::vector<std::string>& lines, const std::string& part) {
  for (const std::string& l : lines) {
    if (l.find(part) != std::string::npos) return true;
  }
  return false;
}

TEST(RangeBotRun, TheBotGoesThroughEveryWeaponTheLadderAndTheFall) {
  const std::string dir = testing_support::makeTempDirectory("razehold-rangebot");
  ASSERT_FALSE(dir.empty());
  const testing_support::RunResult r =
      testing_support::runGame("--headless --scene Range --autoplay --frames 12000 --data-dir " +
                               dir + "/data --log " + dir + "/bot.log");
  const std::vector<std::string> lines =
      pilotLines(testing_support::readTextFile(dir + "/bot.log"));
  // The log has to be read before this removes its directory. Removing it ahead of the exit code
  // check means a failed run leaves nothing behind.
  std::filesystem::remove_all(dir);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  for (const char* weapon :
       {"Kar98", "Springfield", "TrenchGun", "MG42", "Akimbo", "Panzershreck"}) {
    SCOPED_TRACE(weapon);
    EXPECT_TRUE(has(lines, std::string("weapon ") + weapon + " out"));
    EXPECT_TRUE(has(lines, std::string("fired a magazine of ") + weapon + " ("));
    EXPECT_TRUE(has(lines, std::string("reloaded ") + weapon + " ("));
  }
  // Ten shots empty the magazine and leave the reserve at 5; the reload then moves all five over,
  // giving 5 / 0.
  EXPECT_TRUE(has(lines, "fired a magazine of Kar98 (10 shots, 0 / 5)"));
  EXPECT_TRUE(has(lines, "reloaded Kar98 (5 / 0)")) << "the whole magazine from the reserve of 5";
  EXPECT_TRUE(has(lines, "weapon Shovel out (no ammunition)"));
  EXPECT_TRUE(has(lines, "swung the shovel"));
  EXPECT_TRUE(has(lines, "threw a grenade (5 left)"));
  EXPECT_TRUE(has(lines, "made a melee strike"));
  EXPECT_TRUE(has(lines, "climbed the ladder to"));
  EXPECT_TRUE(has(lines, "stepped off the tower, health"));
  // This absence check counts only together with the line above, which proves that the fall was
  // logged at all.
  EXPECT_FALSE(has(lines, "stepped off the tower, health 100")) << "the fall hurts";
  EXPECT_FALSE(has(lines, "gave up")) << testing::PrintToString(lines);
  // Stops the test here when no lines were found, because back() on an empty vector is undefined.
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "RangePilot: range run done") << testing::PrintToString(lines);
}

}  // namespace
