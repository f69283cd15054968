// Modal dialogs through the real executable: the bot wins the first level and takes the double
// reward; the reward notice and the rating prompt (due at the first completion here) wait behind
// the level-complete dialog instead of stacking over it.
//
// Started with --scene Gameplay there is no boot scene and so no ad service; the run uses the
// campaign scene with one added, from an assets directory that is otherwise the real one.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "level/campaign_run.h"
#include "support/first_level_run.h"
#include "support/game_process.h"
#include "support/temp_assets.h"

namespace game {
namespace {

using campaign_run::Json;

class ModalDialogRun : public ::testing::Test {
 protected:
  void SetUp() override {
    assets_ = dir_.file("assets");
    campaign_run::linkShippedAssets(assets_, {"Gameplay.json"});
    Json scene = campaign_run::shippedScene("Gameplay.json");
    bool rating = false;
    for (Json& o : scene["objects"]) {
      if (o.value("name", "") != "RateUs") continue;
      o["components"][0]["fields"]["displayPopupAfter"] = 0;  // due at the first completion
      rating = true;
    }
    ASSERT_TRUE(rating);
    scene["objects"].push_back(campaign_run::adService());
    std::ofstream(assets_ + "/scenes/Gameplay.json") << scene.dump();

    data_ = dir_.file("data");
    std::filesystem::create_directories(data_);
    ASSERT_TRUE(testing_support::saveReturningPlayer(
        data_, 0, [](rh::KeyValueStore& store) { store.setInt("isConsentYes", 1); }));
  }

  test_support::TempDir dir_;
  std::string assets_, data_;
};

TEST_F(ModalDialogRun, TheRewardNoticeAndTheRatingPromptWaitBehindTheLevelCompleteDialog) {
  const std::string logFile = dir_.file("run.log");
  const testing_support::RunResult r = testing_support::runGame(
      "--headless --scene Gameplay --dt 0.0333333 --seed 5 --frames 5000 --data-dir " + data_ +
          " --log " + logFile +
          " --ads latency=0,viewer=watch --autoplay-plan double=1,levels=1,then=stop",
      "RAZEHOLD_ASSETS_DIR=" + assets_ + " ");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const std::string log = testing_support::readTextFile(logFile);

  const size_t complete = log.find("Dialog shown: HUD/LevelCompleteDialog");
  ASSERT_NE(complete, std::string::npos) << log;
  // Both were asked for while the dialog was up, and both were held back.
  EXPECT_NE(log.find("Dialog waits: RateUs/RateDialog behind HUD/LevelCompleteDialog", complete),
            std::string::npos)
      << log.substr(complete);
  EXPECT_NE(log.find("Dialog waits: PopupCanvas/Popup behind HUD/LevelCompleteDialog", complete),
            std::string::npos)
      << log.substr(complete);
  // Nothing came up over it, and it was never closed before the run ended on it.
  EXPECT_EQ(log.find("Dialog shown: PopupCanvas/Popup", complete), std::string::npos)
      << log.substr(complete);
  EXPECT_EQ(log.find("Dialog shown: RateUs/RateDialog", complete), std::string::npos)
      << log.substr(complete);
  EXPECT_EQ(log.find("Dialog closed: HUD/LevelCompleteDialog", complete), std::string::npos);
  // The double reward was paid (its notice is what waited).
  EXPECT_NE(log.find("Autopilot: the dialog shows cash", complete), std::string::npos);
}

}  // namespace
}  // namespace game
