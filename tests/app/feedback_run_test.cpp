// The campaign played through the real executable: the HUD reads out ammunition and health,
// and a shot at a prop breaks it and counts down the magazine.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/store/key_value_store.h"
#include "platform/store/key_value_store_opener.h"
#include "support/first_level_run.h"
#include "support/game_process.h"

namespace {

class FeedbackRun : public testing_support::FirstLevelRun {};

constexpr const char* kStart =
    "{\"frame\": 5, \"click\": \"HUD/StartDialog/Panel/StartButton\"}\n"
    "{\"frame\": 8, \"click\": \"HUD/ItemsList/CloseButton\"}\n";

// The vase on the living room table, seen from the start: a little left and down.
constexpr const char* kAimAtTheVase =
    "{\"frame\": 12, \"axis\": \"Mouse X\", \"value\": -12.75}\n"
    "{\"frame\": 12, \"axis\": \"Mouse Y\", \"value\": -11.3}\n";

TEST_F(FeedbackRun, TheHudShowsAmmunitionAndHealthAndAShotCountsDown) {
  const std::string log =
      play(40, std::string(kStart) + kAimAtTheVase +
                   "{\"frame\": 20, \"button\": \"Fire1\", \"state\": \"down\"}\n"
                   "{\"frame\": 22, \"button\": \"Fire1\", \"state\": \"up\"}\n");
  const size_t full = log.find("HUD: Kar98k 5/60, health 100, grenades 3");
  ASSERT_NE(full, std::string::npos) << log;
  const size_t fired = log.find("HUD: Kar98k 4/60, health 100, grenades 3", full);
  EXPECT_NE(fired, std::string::npos) << log;
  EXPECT_EQ(log.find("[error]"), std::string::npos) << log;
}

TEST_F(FeedbackRun, WithoutAShotTheMagazineStaysFull) {
  const std::string log = play(40, std::string(kStart) + kAimAtTheVase);
  EXPECT_NE(log.find("HUD: Kar98k 5/60, health 100, grenades 3"), std::string::npos) << log;
  EXPECT_EQ(log.find("HUD: Kar98k 4/60"), std::string::npos) << log;
}

}  // namespace
