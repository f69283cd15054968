// A game controller driving the campaign through the real executable, from an input script
// that carries controller events: the d-pad and A get through the start dialog and the task
// list, the left stick walks, the right stick turns the view and the right trigger fires.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/store/key_value_store.h"
#include "platform/store/key_value_store_opener.h"
#include "support/first_level_run.h"
#include "support/game_process.h"

namespace {

std::vector<std::string> linesWith(const std::string& text, const std::string& prefix) {
  std::vector<std::string> found;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (line.find(prefix) != std::string::npos) found.push_back(line);
  }
  return found;
}

class GamepadRun : public testing_support::FirstLevelRun {};

// Through both dialogs with the d-pad and A, as a player with only a controller would.
constexpr const char* kThroughTheDialogs = R"({"frame": 2, "pad": "connect", "name": "Test pad"}
{"frame": 4, "pad": "dpadDown", "state": "down"}
{"frame": 5, "pad": "dpadDown", "state": "up"}
{"frame": 6, "pad": "a", "state": "down"}
{"frame": 7, "pad": "a", "state": "up"}
{"frame": 10, "pad": "dpadDown", "state": "down"}
{"frame": 11, "pad": "dpadDown", "state": "up"}
{"frame": 12, "pad": "a", "state": "down"}
{"frame": 13, "pad": "a", "state": "up"}
)";

TEST_F(GamepadRun, TheControllerGetsThroughTheDialogsWalksLooksAndFires) {
  const std::string log =
      play(110, std::string(kThroughTheDialogs) + R"({"frame": 20, "pad": "leftY", "value": 1}
{"frame": 50, "pad": "leftY", "value": 0}
{"frame": 55, "pad": "rightX", "value": 1}
{"frame": 70, "pad": "rightX", "value": 0}
{"frame": 80, "pad": "rightTrigger", "value": 1}
{"frame": 84, "pad": "rightTrigger", "value": 0}
)");
  EXPECT_NE(log.find("Gamepad connected: Test pad"), std::string::npos) << log;
  EXPECT_NE(log.find("Level clock started"), std::string::npos) << "A pressed the start button";
  const std::vector<std::string> places = linesWith(log, "Player: at ");
  ASSERT_GE(places.size(), 3u) << log;
  // The first line is where the level put the player; the stick moved and turned them.
  const std::string first = places.front();
  const std::string last = places.back();
  const auto field = [](const std::string& line, const std::string& name) {
    const size_t at = line.find(name);
    return at == std::string::npos ? std::string() : line.substr(at + name.size());
  };
  EXPECT_NE(field(first, "Player: at ").substr(0, 12), field(last, "Player: at ").substr(0, 12))
      << "walked: " << first << " / " << last;
  const float yaw0 = std::stof(field(first, "facing "));
  const float yaw1 = std::stof(field(last, "facing "));
  EXPECT_GT(std::abs(yaw1 - yaw0), 20.0f) << "turned: " << first << " / " << last;
  const size_t full = log.find("HUD: Kar98k 5/60");
  ASSERT_NE(full, std::string::npos) << log;
  EXPECT_NE(log.find("HUD: Kar98k 4/60", full), std::string::npos) << "the trigger fired";
  EXPECT_EQ(log.find("[error]"), std::string::npos) << log;
}

// With an automatic gun the held trigger keeps firing; unplugging the controller lets go of it.
TEST_F(GamepadRun, AControllerUnpluggedMidBurstStopsFiring) {
  {
    std::unique_ptr<rh::KeyValueStore> store = rh::openKeyValueStore(dir_);
    store->setInt("SelectedGun", 3);  // the Thompson, 11 rounds a second
    ASSERT_TRUE(store->save());
  }
  const std::string log = play(
      150, std::string(kThroughTheDialogs) + R"({"frame": 20, "pad": "rightTrigger", "value": 1}
{"frame": 40, "pad": "disconnect"}
)");
  EXPECT_NE(log.find("Gamepad disconnected: Test pad"), std::string::npos) << log;
  // A third of a second of fire: about four rounds, then none for the rest of the run.
  EXPECT_NE(log.find("HUD: Thompson M1928 27/180"), std::string::npos) << log;
  EXPECT_EQ(log.find("HUD: Thompson M1928 24/180"), std::string::npos) << log;
}

}  // namespace
