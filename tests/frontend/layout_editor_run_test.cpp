// The control layout editor through the real executable: a drag with the mouse in the editor
// opened from the pause dialog is saved and applied at the start of the next level; a reset
// brings the scene's layout back for the level after.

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

// Into the level, paused, and into the editor.
constexpr const char* kOpenEditor =
    "{\"frame\": 5, \"click\": \"HUD/StartDialog/Panel/StartButton\"}\n"
    "{\"frame\": 8, \"click\": \"HUD/ItemsList/CloseButton\"}\n"
    "{\"frame\": 12, \"click\": \"HUD/TopBar/PauseButton\"}\n"
    "{\"frame\": 16, \"click\": \"HUD/PauseDialog/Panel/ControlsButton\"}\n";

class LayoutEditorRun : public ::testing::Test {
 protected:
  void SetUp() override {
    std::unique_ptr<rh::KeyValueStore> store = rh::openKeyValueStore(dir_.path());
    ASSERT_TRUE(store->persistent());
    store->setInt("FirstCutScene", 1);
    store->setInt("CurrentLevel", 0);
    ASSERT_TRUE(store->save());
  }

  std::string run(const std::string& script) {
    const std::string input = dir_.file("input.jsonl");
    std::ofstream(input) << script;
    const testing_support::RunResult r = testing_support::runGame(
        "--headless --log-level info --scene Gameplay --frames 40 --data-dir " + dir_.path() +
        " --input " + input);
    EXPECT_EQ(r.exitCode, 0) << r.output;
    return r.output;
  }
  std::string stored(const std::string& key) {
    return testing_support::storedValue(dir_.path(), key);
  }

  test_support::TempDir dir_;
};

TEST_F(LayoutEditorRun, ADraggedControlIsSavedAndTheNextLevelStartsWithIt) {
  ASSERT_TRUE(testing_support::hasSqliteTool());
  // The fire button's copy sits 170 px from the right and 200 px up on a 1280 x 720 screen
  // (one layout unit per pixel): the mouse takes it 160 px left and 130 px up.
  const std::string first =
      run(std::string(kOpenEditor) +
          "{\"frame\": 20, \"pointer\": [1110, 200], \"state\": \"down\"}\n"
          "{\"frame\": 21, \"pointer\": [1090, 220], \"state\": \"move\"}\n"
          "{\"frame\": 22, \"pointer\": [1010, 290], \"state\": \"move\"}\n"
          "{\"frame\": 23, \"pointer\": [950, 330], \"state\": \"move\"}\n"
          "{\"frame\": 24, \"pointer\": [950, 330], \"state\": \"up\"}\n"
          "{\"frame\": 28, \"click\": \"HUD/LayoutEditor/Toolbar/SaveButton\"}\n");
  EXPECT_EQ(first.find("Control layout:"), std::string::npos) << "nothing was saved before";
  EXPECT_EQ(stored("IsPositionChanged"), "1");
  EXPECT_EQ(stored("1positionX"), "-330.0");
  EXPECT_EQ(stored("1positionY"), "330.0");
  EXPECT_EQ(stored("0positionX"), "190.0");  // the joystick stays

  const std::string second = run("");
  EXPECT_NE(second.find("Control layout: entry 1 at -330 330, size 1"), std::string::npos)
      << second;
  EXPECT_NE(second.find("Control layout: entry 0 at 190 190, size 1"), std::string::npos) << second;

  // A reset in the editor, then exit: the level after starts with the scene's layout.
  run(std::string(kOpenEditor) +
      "{\"frame\": 20, \"click\": \"HUD/LayoutEditor/Toolbar/ResetButton\"}\n"
      "{\"frame\": 24, \"click\": \"HUD/LayoutEditor/Toolbar/ExitButton\"}\n");
  EXPECT_EQ(stored("1positionX"), "-170.0");
  const std::string third = run("");
  EXPECT_NE(third.find("Control layout: entry 1 at -170 200, size 1, transparency 1"),
            std::string::npos)
      << third;
}

}  // namespace
}  // namespace game
