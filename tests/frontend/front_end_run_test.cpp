// The front end through the real executable, headless, as a player's first and second start:
// with no --scene the game starts at the boot scene; with --autoplay the menu bot answers the
// age and consent questions and walks the menu to the current level's button.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "platform/store/key_value_store.h"
#include "platform/store/key_value_store_opener.h"
#include "support/game_process.h"

namespace game {
namespace {

// 8 s at 1/30 s: enough for the boot scene (3 s on a later run), the menu and the load of the
// level, and too short for the bot to finish the level and earn cash in it.
constexpr const char* kArgs =
    " --headless --autoplay --frames 240 --dt 0.0333333 --seed 7"
    " --ads fill=1,latency=0.5,viewer=watch";

class FrontEndRunTest : public ::testing::Test {
 protected:
  FrontEndRunTest() {
    std::string pattern = (std::filesystem::temp_directory_path() / "rh_frontrun_XXXXXX").string();
    if (mkdtemp(pattern.data())) dir_ = pattern;
  }
  ~FrontEndRunTest() override {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  // One start of the game; returns its log.
  std::string run(const std::string& name) {
    const std::string logFile = dir_ + "/" + name + ".log";
    const testing_support::RunResult r =
        testing_support::runGame(std::string(kArgs) + " --data-dir " + dir_ + " --log " + logFile);
    EXPECT_EQ(r.exitCode, 0) << r.output.substr(0, 4000);
    std::ifstream in(logFile);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  int storedInt(const std::string& key, int fallback) {
    std::unique_ptr<rh::KeyValueStore> store = rh::openKeyValueStore(dir_);
    return store->getInt(key, fallback);
  }
  static bool has(const std::string& log, const std::string& line) {
    return log.find(line) != std::string::npos;
  }

  std::string dir_;
};

TEST_F(FrontEndRunTest, FirstRunReachesTheLevelAndASecondRunAddsNoStartingCash) {
  ASSERT_FALSE(dir_.empty());
  const std::string first = run("first");
  EXPECT_TRUE(has(first, "Loading scene \"Boot\""));
  for (const char* step :
       {"MenuPilot: age slider to 19", "MenuPilot: confirm the age",
        "MenuPilot: give advert consent", "MenuPilot: scene \"Main\"", "MenuPilot: play",
        "MenuPilot: level 1", "MenuPilot: scene \"Gameplay\""}) {
    EXPECT_TRUE(has(first, step)) << step << "\n" << first.substr(0, 6000);
  }
  EXPECT_EQ(storedInt("isConsentYes", -1), 1);
  EXPECT_EQ(storedInt("PlayerTotalCash", -1), 5000);
  EXPECT_EQ(storedInt("Settings", -1), 1);

  const std::string second = run("second");
  EXPECT_FALSE(has(second, "MenuPilot: give advert consent"));
  EXPECT_TRUE(has(second, "MenuPilot: scene \"Main\""));
  EXPECT_TRUE(has(second, "MenuPilot: dismiss the intro"));  // a new run shows the intro again
  EXPECT_TRUE(has(second, "MenuPilot: scene \"Gameplay\""));
  EXPECT_EQ(storedInt("PlayerTotalCash", -1), 5000);
}

}  // namespace
}  // namespace game
