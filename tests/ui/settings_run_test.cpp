// The settings screen through the real executable: changes made from the pause dialog (volume,
// inverted look, field of view, language, quality, resolution) are stored and come back at the next
// start; the quality level changes the rendered frame and what it costs.

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "support/first_level_run.h"

namespace game {
namespace {

class SettingsRun : public testing_support::FirstLevelRun {
 protected:
  std::string run(const std::string& script, int frames, const std::string& extra = "") {
    return printedRun("--scene Gameplay --seed 3 --frames " + std::to_string(frames) + " " + extra,
                      script);
  }
  void storeQuality(int level) {
    ASSERT_TRUE(testing_support::changeSave(
        dir_, [&](rh::KeyValueStore& store) { store.setInt("Settings", level); }));
  }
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
              "{\"frame\": 39, \"click\": \"" +
              p +
              "ResolutionButton\"}\n"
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
  EXPECT_NE(first.find("Shown text " + p + "ResolutionButton/Label: 50 %"), std::string::npos);
  EXPECT_NE(first.find("Shown text HUD/PauseDialog/Panel/Title: 已暂停"), std::string::npos)
      << first;

  const std::string second =
      run("{\"frame\": 5, \"click\": \"HUD/StartDialog/Panel/StartButton\"}\n"
          "{\"frame\": 10, \"read\": \"HUD/ItemsList\"}\n",
          12);
  EXPECT_NE(second.find("Settings: language zh, volume 0.5 / 1 / 1, sound on, sensitivity 0.5, "
                        "invert Y on, field of view 75, quality Low, frame cap off, "
                        "fullscreen off, resolution 50 %"),
            std::string::npos)
      << second;
  EXPECT_NE(second.find("Shown text HUD/ItemsList/Rows/TaskRow/Name: 电视"), std::string::npos)
      << second;
  EXPECT_EQ(testing_support::storedValue(dir_, "InvertY"), "1");
  EXPECT_EQ(testing_support::storedValue(dir_, "Language"), "zh");
}

std::string escapeAt(int frame) {
  return "{\"frame\": " + std::to_string(frame) +
         ", \"key\": \"Escape\", \"state\": \"down\"}\n"
         "{\"frame\": " +
         std::to_string(frame + 1) + ", \"key\": \"Escape\", \"state\": \"up\"}\n";
}

std::string clickAt(int frame, const std::string& path) {
  return "{\"frame\": " + std::to_string(frame) + ", \"click\": \"" + path + "\"}\n";
}

// Every road to the screen: each level scene's pause dialog and the main menu. The screen takes
// the dialog's place, Escape does not resume the game under it, and BACK gives the dialog back
// (the level then resumes with Escape as before).
TEST_F(SettingsRun, EveryPauseDialogAndTheMenuOpenTheScreenAndBackGivesTheirScreenBack) {
  struct Case {
    const char* scene;
    std::string before;  // taps that reach the settings button, which is tapped at frame 25
    const char* button;
    const char* returnsTo;  // shown again after BACK
    bool pauses;            // a level: Escape resumes once the dialog is back
  };
  const std::string start = clickAt(5, "HUD/StartDialog/Panel/StartButton");
  const Case cases[] = {
      {"Gameplay", start + clickAt(8, "HUD/ItemsList/CloseButton") + escapeAt(20),
       "HUD/PauseDialog/Panel/SettingsSlot/SettingsButton", "HUD/PauseDialog", true},
      {"Razehold", start + escapeAt(20), "HUD/PauseDialog/Panel/SettingsSlot/SettingsButton",
       "HUD/PauseDialog", true},
      {"Range", escapeAt(20), "PauseCanvas/PauseDialog/Panel/SettingsSlot/SettingsButton",
       "PauseCanvas/PauseDialog", true},
      {"Main", clickAt(5, "IntroCanvas/Intro/PlayButton"),
       "MenuCanvas/MainMenuPanel/SettingsButton", "MenuCanvas/MainMenuPanel", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene);
    const std::string log =
        printedRun(std::string("--scene ") + c.scene + " --frames 55",
                   c.before + clickAt(25, c.button) + escapeAt(30) +
                       clickAt(35, std::string(kPanel) + "BackButton") +
                       "{\"frame\": 40, \"read\": \"" + c.returnsTo + "\"}\n" + escapeAt(45));
    const size_t opened = log.find("Settings screen opened");
    ASSERT_NE(opened, std::string::npos) << log;
    const size_t closed = log.find("Settings screen closed", opened);
    ASSERT_NE(closed, std::string::npos) << log;
    EXPECT_NE(log.find(std::string("Shown text ") + c.returnsTo + "/", closed), std::string::npos)
        << log;
    if (c.pauses) {
      // Paused before the screen came; nothing resumed the game while it was open.
      EXPECT_LT(log.find("Back key: pause, dialog open, time scale 0"), opened) << log;
      const size_t resume = log.find("Back key: resume");
      ASSERT_NE(resume, std::string::npos) << log;
      EXPECT_GT(resume, closed) << "Escape resumed the game under the settings screen\n" << log;
      EXPECT_NE(log.find("Back key: resume, dialog closed, time scale 1", closed),
                std::string::npos)
          << log;
    }
  }
}

// What one benchmark run printed: its median frame times (wall clock and processor time, in
// ms; -1 when missing) and the work of its last frame's world.
struct BenchmarkRun {
  double wallMs = -1.0, processorMs = -1.0;
  int drawnPixels = -1, drawCalls = -1, pointLights = -1;
};

BenchmarkRun benchmarkRun(const std::string& output) {
  BenchmarkRun run;
  std::smatch found;
  if (std::regex_search(output, found, std::regex("median frame time ([0-9.]+) ms"))) {
    run.wallMs = std::stod(found[1]);
  }
  if (std::regex_search(output, found, std::regex("median processor time ([0-9.]+) ms"))) {
    run.processorMs = std::stod(found[1]);
  }
  if (std::regex_search(output, found,
                        std::regex("world drawn at (\\d+) x (\\d+), (\\d+) draw calls, "
                                   "(\\d+) point lights"))) {
    run.drawnPixels = std::stoi(found[1]) * std::stoi(found[2]);
    run.drawCalls = std::stoi(found[3]);
    run.pointLights = std::stoi(found[4]);
  }
  return run;
}

double medianOf(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

TEST_F(SettingsRun, TheQualityLevelChangesTheFrameAndItsCost) {
  auto shot = [&](int level, const std::string& name) {
    storeQuality(level);
    const std::string file = dir_ + "/" + name;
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

  // Side by side, alternating (Low first, then High first, ...): each level's median of three
  // runs. The cost compared is the processor time of a frame, which a loaded machine stretches
  // far less than the wall clock (printed beside it); the work the renderer reports is the same
  // in every run.
  std::vector<double> processor[2], wall[2];
  BenchmarkRun work[2];
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 2; ++i) {
      const int side = round % 2 == 0 ? i : 1 - i;  // 0 Low, 1 High
      storeQuality(side == 0 ? 0 : 2);
      const testing_support::RunResult r = testing_support::runGame(
          "--benchmark --headless --scene Gameplay --seed 3 --frames 90 --width 1280 --height 720 "
          "--data-dir " +
          dir_);
      ASSERT_EQ(r.exitCode, 0) << r.output;
      const BenchmarkRun b = benchmarkRun(r.output);
      ASSERT_GT(b.wallMs, 0.0) << r.output;
      ASSERT_GT(b.processorMs, 0.0) << r.output;
      ASSERT_GT(b.drawnPixels, 0) << r.output;
      processor[side].push_back(b.processorMs);
      wall[side].push_back(b.wallMs);
      work[side] = b;
    }
  }
  const double lowCpu = medianOf(processor[0]), highCpu = medianOf(processor[1]);
  const double lowWall = medianOf(wall[0]), highWall = medianOf(wall[1]);
  std::printf(
      "Quality cost, medians of 3: processor Low %.2f ms, High %.2f ms, Low / High %.2f; "
      "wall clock Low %.2f ms, High %.2f ms, Low / High %.2f\n",
      lowCpu, highCpu, lowCpu / highCpu, lowWall, highWall, lowWall / highWall);
  EXPECT_LT(lowCpu, highCpu);
  // Low draws the world on fewer pixels, with fewer objects in reach and fewer lights.
  EXPECT_LT(work[0].drawnPixels, work[1].drawnPixels);
  EXPECT_LT(work[0].drawCalls, work[1].drawCalls);
  EXPECT_LT(work[0].pointLights, work[1].pointLights);
}

}  // namespace
}  // namespace game
