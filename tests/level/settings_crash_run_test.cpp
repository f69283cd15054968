// The settings changed in a level through the real executable: on disk at once, so a crash a
// moment later keeps them.

#include <gtest/gtest.h>

#include <string>

#include "level/campaign_run.h"

namespace game {
namespace {

using namespace campaign_run;

class SettingsCrashRun : public CampaignRun {};

// The quality and the sensitivity changed in the pause dialog are in the store file at once: a
// crash a moment later (SIGKILL, no save at the end) keeps them.
TEST_F(SettingsCrashRun, QualityAndSensitivityChangedInPlaySurviveACrash) {
  shortLevel(0);
  returningPlayer(0);
  ASSERT_EQ(stored("Settings"), "");
  ASSERT_EQ(stored("Sensitivity"), "");
  const std::string panel = "HUD/PauseDialog/Panel/";
  ASSERT_TRUE(runUntilCrash(startLevel(10) + click(30, "HUD/TopBar/PauseButton") +
                                click(40, panel + "LowButton") +
                                click(50, panel + "SensitivitySlider") + read(60, panel + "Title"),
                            "Shown text " + panel + "Title"))
      << readTextFile(dir_.file("run.log"));
  EXPECT_EQ(stored("Settings"), "0");
  // The slider's middle, between 0.1 and 1.
  const std::string sensitivity = stored("Sensitivity");
  ASSERT_NE(sensitivity, "") << readTextFile(dir_.file("run.log"));
  EXPECT_NEAR(std::stod(sensitivity), 0.55, 0.05);
}

}  // namespace
}  // namespace game
