// The graphics quality ("Settings") and the look sensitivity ("Sensitivity") are saved the
// moment they are chosen, like every progress write: a second store opened on the same file
// (what the game finds after a crash) already holds them.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "frontend/main_ui_controller.h"
#include "game/game_registry.h"
#include "level/ui_controller.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/log/log.h"
#include "platform/store/key_value_store.h"
#include "platform/store/key_value_store_opener.h"
#include "support/temp_assets.h"

namespace game {
namespace {

TEST(SettingsSaved, QualityAndSensitivityAreOnDiskAtOnce) {
  rh::registerGameComponents();
  const struct {
    const char* name;
    std::function<void(rh::Engine&)> choose;
    const char* key;
    std::string expected;
  } cases[] = {
      {"HUD quality",
       [](rh::Engine& e) {
         e.createObject("HUD").addComponent<UIController>()->OnChangeSettings(2);
       },
       "Settings", "2"},
      {"HUD sensitivity",
       [](rh::Engine& e) {
         e.createObject("HUD").addComponent<UIController>()->OnChangeSensitivity(0.75f);
       },
       "Sensitivity", "0.75"},
      {"menu quality",
       [](rh::Engine& e) {
         e.createObject("Menu").addComponent<MainUIController>()->OnChangeSettings(0);
       },
       "Settings", "0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    rh::ScopedLogCapture log;
    test_support::TempDir data;
    {
      rh::Engine engine;
      engine.setStore(rh::openKeyValueStore(data.path()));
      ASSERT_TRUE(engine.store().persistent());
      c.choose(engine);
      // What is on disk now, while the game still runs (and could crash).
      std::unique_ptr<rh::KeyValueStore> onDisk = rh::openKeyValueStore(data.path());
      ASSERT_TRUE(onDisk->has(c.key));
      const std::string stored = std::string(c.key) == "Sensitivity"
                                     ? std::to_string(onDisk->getFloat(c.key, -1.0f)).substr(0, 4)
                                     : std::to_string(onDisk->getInt(c.key, -1));
      EXPECT_EQ(stored, c.expected);
    }
    UIController::instence = nullptr;
    MainUIController::Instance = nullptr;
  }
}

}  // namespace
}  // namespace game
