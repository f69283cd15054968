// The pause dialog of the level scenes through the real executable: Escape pauses and resumes
// as the pause button does, a key press under the start dialog does nothing, and the scene
// changes (home, restart, the menu's roads) go through the loading screen.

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

constexpr const char* kStart =
    "{\"frame\": 5, \"click\": \"HUD/StartDialog/Panel/StartButton\"}\n"
    "{\"frame\": 8, \"click\": \"HUD/ItemsList/CloseButton\"}\n";

std::string escapeAt(int frame) {
  return "{\"frame\": " + std::to_string(frame) +
         ", \"key\": \"Escape\", \"state\": \"down\"}\n"
         "{\"frame\": " +
         std::to_string(frame + 1) + ", \"key\": \"Escape\", \"state\": \"up\"}\n";
}

class PauseDialogRun : public ::testing::Test {
 protected:
  void SetUp() override {
    std::unique_ptr<rh::KeyValueStore> store = rh::openKeyValueStore(dir_.path());
    ASSERT_TRUE(store->persistent());
    store->setInt("FirstCutScene", 1);  // no opening cut-scene: the start dialog comes at once
    store->setInt("CurrentLevel", 0);
    ASSERT_TRUE(store->save());
  }

  std::string run(const std::string& scene, const std::string& script, int frames) {
    const std::string input = dir_.file("input.jsonl");
    std::ofstream(input) << script;
    const testing_support::RunResult r = testing_support::runGame(
        "--headless --log-level info --scene " + scene + " --frames " + std::to_string(frames) +
        " --data-dir " + dir_.path() + " --input " + input);
    EXPECT_EQ(r.exitCode, 0) << r.output;
    return r.output;
  }

  test_support::TempDir dir_;
};

TEST_F(PauseDialogRun, EscapePausesAndResumesAndDoesNothingUnderTheStartDialog) {
  const std::string log = run("Gameplay", escapeAt(2) + kStart + escapeAt(20) + escapeAt(30), 45);
  // Frame 2: the start dialog covers the pause button, the key is not taken.
  const size_t pause = log.find("Back key: pause, dialog open, time scale 0");
  ASSERT_NE(pause, std::string::npos) << log;
  EXPECT_EQ(log.find("Back key:"), pause) << "a key press under the start dialog was taken\n"
                                          << log;
  const size_t resume = log.find("Back key: resume, dialog closed, time scale 1", pause);
  EXPECT_NE(resume, std::string::npos) << log;
}

// Home from the pause dialog of every level scene, opened with Escape: the loading screen
// starts the load of build index 1 and the menu comes up.
TEST_F(PauseDialogRun, HomeFromEveryLevelSceneGoesThroughTheLoadingScreenToTheMenu) {
  struct Case {
    const char* scene;
    std::string start;  // what a player taps before playing
    const char* homeButton;
  };
  const Case cases[] = {
      {"Gameplay", kStart, "HUD/PauseDialog/Panel/HomeButton"},
      {"Razehold", "{\"frame\": 5, \"click\": \"HUD/StartDialog/Panel/StartButton\"}\n",
       "HUD/PauseDialog/Panel/HomeButton"},
      {"Range", "", "PauseCanvas/PauseDialog/Panel/HomeButton"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene);
    const std::string log =
        run(c.scene,
            c.start + escapeAt(20) + "{\"frame\": 30, \"click\": \"" + c.homeButton + "\"}\n", 150);
    const size_t pause = log.find("Back key: pause, dialog open, time scale 0");
    ASSERT_NE(pause, std::string::npos) << log;
    const size_t screen = log.find("Loading screen: scene with build index 1", pause);
    ASSERT_NE(screen, std::string::npos) << log;
    EXPECT_NE(log.find("Scene \"Main\" is on", screen), std::string::npos) << log;
  }
}

// The menu's roads into a scene run through its loading screens too.
TEST_F(PauseDialogRun, TheMenuLoadsTheOpenWorldAndTheRangeThroughItsLoadingScreens) {
  struct Case {
    const char* button;
    const char* scene;
  };
  const Case cases[] = {{"OpenWorldButton", "Razehold"}, {"TrainingButton", "Range"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene);
    const std::string log =
        run("Main",
            std::string("{\"frame\": 5, \"click\": \"IntroCanvas/Intro/PlayButton\"}\n") +
                "{\"frame\": 10, \"click\": \"MenuCanvas/MainMenuPanel/" + c.button + "\"}\n",
            60);
    const size_t screen = log.find(std::string("Loading screen: scene named \"") + c.scene + "\"");
    ASSERT_NE(screen, std::string::npos) << log;
    EXPECT_NE(log.find(std::string("Scene \"") + c.scene + "\" is on", screen), std::string::npos)
        << log;
  }
}

TEST_F(PauseDialogRun, RestartReloadsTheLevelThroughTheLoadingScreen) {
  const std::string log =
      run("Gameplay",
          std::string(kStart) + "{\"frame\": 20, \"click\": \"HUD/TopBar/PauseButton\"}\n" +
              "{\"frame\": 25, \"click\": \"HUD/PauseDialog/Panel/RestartButton\"}\n",
          150);
  const size_t screen = log.find("Loading screen: scene named \"Gameplay\"");
  ASSERT_NE(screen, std::string::npos) << log;
  EXPECT_NE(log.find("Scene \"Gameplay\" is on", screen), std::string::npos) << log;
}

}  // namespace
}  // namespace game
