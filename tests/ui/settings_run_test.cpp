// The settings screen through the real executable: changes made from the pause dialog (volume,
// inverted look, field of view, language, quality) are stored and come back at the next start;
// the quality level changes the rendered frame and what it costs.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>

#include "platform/store/key_value_store.h"
#include "platform/store/key_value_store_opener.h"
#include "support/game_process.h"
#include "support/temp_assets.h"

namespace game {
namespace {

class SettingsRun : public ::testing::Test {
 protected:
  void SetUp() override {
    std::unique_ptr<rh::KeyValueStore> store = rh::openKeyValueStore(dir_.path());
    ASSERT_TRUE(store->persistent());
    store->setInt("FirstCutScene", 1);
    store->setInt("CurrentLevel", 0);
    ASSERT_TRUE(store->save());
  }
  std::string run(const std::string& script, int frames, const std::string& extra = "") {
    const std::string input = dir_.file("input.jsonl");
    std::ofstream(input) << script;
    const testing_support::RunResult r = testing_support::runGame(
        "--headless --scene Gameplay --seed 3 --frames " + std::to_string(frames) + " --data-dir " +
            dir_.path() + " --input " + input + " " + extra,
        "LC_ALL= LC_MESSAGES= LANG=en_US.UTF-8 ");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    return r.output;
  }
  void storeQuality(int level) {
    std::unique_ptr<rh::KeyValueStore> store = rh::openKeyValueStore(dir_.path());
    store->setInt("Settings", level);
    ASSERT_TRUE(store->save());
  }

  test_support::TempDir dir_;
};

constexpr const char* kPanel = "Settings/Dialog/Panel/";

TEST_F(SettingsRun, ChangesFromThePauseDialogAreKeptForTheNextStart) {
  const std::string p = kPanel;
  const std::string first =
      run("{\"frame\": 5, \"click\": \"HUD/StartDialog/Panel/StartButton\"}\n"
          "{\"frame\": 8, \"click\": \"HUD/ItemsList/CloseButton\"}\n"
          "{\"frame\": 20, \"click\": \"HUD/TopBar/PauseButton\"}\n"
          "{\"frame\": 25, \"click\": \"HUD/PauseDialog/Panel/SettingsSlot/SettingsButton\"}\n"
          "{\"frame\": 30, \"click\": \"" +
              p +
              "MasterSlider\"}\n"
              "{\"frame\": 32, \"click\": \"" +
              p +
              "InvertButton\"}\n"
              "{\"frame\": 34, \"click\": \"" +
              p +
              "FovSlider\"}\n"
              "{\"frame\": 36, \"click\": \"" +
              p +
              "LanguageButton\"}\n"
              "{\"frame\": 38, \"click\": \"" +
              p +
              "LowButton\"}\n"
              "{\"frame\": 40, \"read\": \"Settings/Dialog/Panel\"}\n"
              "{\"frame\": 45, \"click\": \"" +
              p +
              "BackButton\"}\n"
              "{\"frame\": 50, \"read\": \"HUD/PauseDialog/Panel/Title\"}\n",
          55);
  // The defaults at the first start; the screen took the pause dialog's place and gave it back.
  EXPECT_NE(first.find("Settings: language en, volume 1 / 1 / 1, sound on, sensitivity 0.5, "
                       "invert Y off, field of view 60, quality High"),
            std::string::npos)
      << first;
  EXPECT_NE(first.find("Dialog shown: Settings/Dialog"), std::string::npos) << first;
  EXPECT_NE(first.find("Shown text " + p + "Title: 设置"), std::string::npos) << first;
  EXPECT_NE(first.find("Shown text " + p + "InvertButton/Label: 开"), std::string::npos) << first;
  EXPECT_NE(first.find("Shown text " + p + "FovValue: 75"), std::string::npos) << first;
  EXPECT_NE(first.find("Shown text " + p + "LanguageButton/Label: 中文"), std::string::npos);
  EXPECT_NE(first.find("Shown text HUD/PauseDialog/Panel/Title: 已暂停"), std::string::npos)
      << first;

  const std::string second =
      run("{\"frame\": 5, \"click\": \"HUD/StartDialog/Panel/StartButton\"}\n"
          "{\"frame\": 10, \"read\": \"HUD/ItemsList\"}\n",
          12);
  EXPECT_NE(second.find("Settings: language zh, volume 0.5 / 1 / 1, sound on, sensitivity 0.5, "
                        "invert Y on, field of view 75, quality Low"),
            std::string::npos)
      << second;
  EXPECT_NE(second.find("Shown text HUD/ItemsList/Rows/TaskRow/Name: 电视"), std::string::npos)
      << second;
  EXPECT_EQ(testing_support::storedValue(dir_.path(), "InvertY"), "1");
  EXPECT_EQ(testing_support::storedValue(dir_.path(), "Language"), "zh");
}

// The median frame time a benchmark run prints, in ms; -1 when there is none.
double medianOf(const std::string& output) {
  const std::string marker = "median frame time ";
  const size_t at = output.find(marker);
  return at == std::string::npos ? -1.0 : std::stod(output.substr(at + marker.size()));
}

TEST_F(SettingsRun, TheQualityLevelChangesTheFrameAndItsCost) {
  auto shot = [&](int level, const std::string& name) {
    storeQuality(level);
    const std::string file = dir_.file(name);
    run("", 40, "--width 640 --height 360 --screenshot " + file + " --at-frame 40");
    return testing_support::readTextFile(file);
  };
  const std::string high = shot(2, "high.png");
  const std::string highAgain = shot(2, "high2.png");
  const std::string medium = shot(1, "medium.png");
  const std::string low = shot(0, "low.png");
  ASSERT_FALSE(high.empty());
  EXPECT_EQ(high, highAgain) << "the same level draws the same frame";
  EXPECT_NE(low, high);
  EXPECT_NE(medium, high);
  EXPECT_NE(low, medium);

  // Side by side, alternating: the cheapest of two runs at each level.
  double lowMs = 1e9, highMs = 1e9;
  for (int round = 0; round < 2; ++round) {
    for (int level : {0, 2}) {
      storeQuality(level);
      const testing_support::RunResult r = testing_support::runGame(
          "--benchmark --headless --scene Gameplay --seed 3 --frames 90 --width 1280 --height 720 "
          "--data-dir " +
          dir_.path());
      ASSERT_EQ(r.exitCode, 0) << r.output;
      const double ms = medianOf(r.output);
      ASSERT_GT(ms, 0.0) << r.output;
      (level == 0 ? lowMs : highMs) = std::min(level == 0 ? lowMs : highMs, ms);
    }
  }
  std::printf("Quality cost: Low %.2f ms, High %.2f ms, Low / High %.2f\n", lowMs, highMs,
              lowMs / highMs);
  EXPECT_LT(lowMs, highMs);
}

}  // namespace
}  // namespace game
