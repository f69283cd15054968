// Seasons through the real executable: the campaign scene applies the stored season 0.1 s of
// game time after the level starts (the values logged are the render settings' own), and the
// pause dialog's WINTER button changes it at once and keeps the choice for the next start.

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "platform/store/key_value_store.h"
#include "platform/store/key_value_store_opener.h"
#include "support/game_process.h"
#include "support/temp_assets.h"

namespace game {
namespace {

class SeasonRun : public ::testing::Test {
 protected:
  void SetUp() override {
    std::unique_ptr<rh::KeyValueStore> store = rh::openKeyValueStore(dir_.path());
    ASSERT_TRUE(store->persistent());
    store->setInt("FirstCutScene", 1);
    store->setInt("CurrentLevel", 0);
    store->setInt("themeNumber", 1);
    ASSERT_TRUE(store->save());
  }

  std::string run(const std::string& script, int frames) {
    const std::string input = dir_.file("input.jsonl");
    std::ofstream(input) << script;
    const testing_support::RunResult r = testing_support::runGame(
        "--headless --log-level debug --scene Gameplay --frames " + std::to_string(frames) +
        " --data-dir " + dir_.path() + " --input " + input);
    EXPECT_EQ(r.exitCode, 0) << r.output;
    return r.output;
  }

  test_support::TempDir dir_;
};

TEST_F(SeasonRun, TheStoredSeasonIsAppliedAfterTheStartAndThePauseDialogChangesIt) {
  const std::string log =
      run("{\"frame\": 5, \"click\": \"HUD/StartDialog/Panel/StartButton\"}\n"
          "{\"frame\": 8, \"click\": \"HUD/ItemsList/CloseButton\"}\n"
          "{\"frame\": 30, \"click\": \"HUD/TopBar/PauseButton\"}\n"
          "{\"frame\": 35, \"click\": \"HUD/PauseDialog/Panel/SeasonWinter\"}\n",
          60);
  // Summer as stored; the scene's own fog setting (on) is left as it is by summer.
  const size_t summer = log.find("Season 1: fog on 25-100, ambient sky 1 0.8350204 0.3820755");
  ASSERT_NE(summer, std::string::npos) << log;
  const size_t winter =
      log.find("Season 2: fog on 5-60, ambient sky 0.4 0.5960785 0.7647059", summer);
  EXPECT_NE(winter, std::string::npos) << log;
  EXPECT_EQ(testing_support::storedValue(dir_.path(), "themeNumber"), "2");
}

// The stored season waits a tenth of a second of play: the start dialog and the task list hold
// the game's time, and once the list closes (frame 8) six frames of 1/60 s pass before the
// season's fog and ambient are in the render settings, at frame 14 and not at frame 13.
TEST_F(SeasonRun, TheStoredSeasonReachesTheRenderSettingsATenthOfASecondIntoPlay) {
  const std::string script =
      "{\"frame\": 5, \"click\": \"HUD/StartDialog/Panel/StartButton\"}\n"
      "{\"frame\": 8, \"click\": \"HUD/ItemsList/CloseButton\"}\n";
  const std::string summer = "Season 1: fog on 25-100, ambient sky 1 0.8350204 0.3820755";
  const std::string before = run(script, 13);
  EXPECT_EQ(before.find("Season 1:"), std::string::npos) << before;
  const std::string after = run(script, 14);
  EXPECT_NE(after.find(summer), std::string::npos) << after;
}

}  // namespace
}  // namespace game
