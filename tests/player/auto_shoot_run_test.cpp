// Auto-shoot through the real executable: a player who never presses fire turns from a plain
// wall to an exploding oil drum and the weapon fires by itself and breaks it; with the setting
// stored off, nothing fires. The scene is a small one of the test's own, built from the game's
// player and prop templates.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/engine/built_in_paths.h"
#include "platform/store/key_value_store.h"
#include "platform/store/key_value_store_opener.h"
#include "support/game_process.h"
#include "support/temp_assets.h"

namespace game {
namespace {

namespace fs = std::filesystem;

class AutoShootRun : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string real = rh::builtInAssetsDir();
    assets_ = dir_.file("assets");
    fs::create_directories(assets_ + "/scenes");
    for (const fs::directory_entry& e : fs::directory_iterator(real)) {
      const std::string name = e.path().filename().string();
      if (name != "scenes" && name != "build.json") {
        fs::create_directory_symlink(e.path(), assets_ + "/" + name);
      }
    }
    for (const fs::directory_entry& e : fs::directory_iterator(real + "/scenes")) {
      fs::create_symlink(e.path(), assets_ + "/scenes/" + e.path().filename().string());
    }
    std::ofstream(assets_ + "/build.json")
        << R"(["Boot", "Main", "Gameplay", "Razehold", "Demo", "AdTest", "AutoShootRun"])";
    // The player starts turned 30 degrees left, looking at a wall; straight ahead, at eye
    // height, an oil drum (an exploding prop: it tags itself fracturable).
    std::ofstream(assets_ + "/scenes/AutoShootRun.json") << R"({"objects": [
      { "template": "templates/gameplay/player", "name": "Player", "rotation": [0, -30, 0] },
      { "name": "Floor", "position": [0, -0.5, 0], "scale": [40, 1, 40],
        "components": [ { "type": "BoxCollider" } ] },
      { "name": "Wall", "position": [-3, 1.6, 5.2], "rotation": [0, -30, 0], "scale": [2, 3, 0.3],
        "components": [ { "type": "BoxCollider" } ] },
      { "template": "templates/gameplay/props/oil_drum", "name": "OilDrum", "position": [0, 1.6, 6] }
    ]})";
  }

  std::string run(int autoShoot) {
    const std::string data = dir_.file("data" + std::to_string(autoShoot));
    {
      fs::create_directories(data);
      std::unique_ptr<rh::KeyValueStore> store = rh::openKeyValueStore(data);
      EXPECT_TRUE(store->persistent());
      store->setInt("AutoShoot", autoShoot);
      EXPECT_TRUE(store->save());
    }
    // Look at the wall for a while, then turn 30 degrees right to the drum: the mouse moves for
    // 15 frames, 2 degrees a frame at the player's look sensitivity.
    const std::string input = dir_.file("input.jsonl");
    std::ofstream script(input);
    for (int frame = 30; frame < 45; ++frame) {
      script << "{\"frame\": " << frame << ", \"axis\": \"Mouse X\", \"value\": 1}\n";
    }
    script.close();
    const testing_support::RunResult r = testing_support::runGame(
        "--headless --log-level debug --scene AutoShootRun --frames 150 --data-dir " + data +
            " --input " + input,
        "RAZEHOLD_ASSETS_DIR=" + assets_ + " ");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    return r.output;
  }

  test_support::TempDir dir_;
  std::string assets_;
};

TEST_F(AutoShootRun, AimingAtAPropBreaksItWithoutFireAndNothingFiresWithTheSettingOff) {
  const std::string on = run(1);
  const size_t fired = on.find("AutoShoot: fired at \"OilDrum\"");
  ASSERT_NE(fired, std::string::npos) << on;
  // The shot's hit breaks the drum inside the shot, before auto-shoot logs it.
  EXPECT_NE(on.find("ExplodObject \"OilDrum\" demolished"), std::string::npos) << on;
  EXPECT_EQ(on.find("AutoShoot: fired at \"Wall\""), std::string::npos) << "untagged";

  const std::string off = run(0);
  EXPECT_EQ(off.find("AutoShoot: fired"), std::string::npos) << off;
  EXPECT_EQ(off.find("demolished"), std::string::npos) << off;
}

}  // namespace
}  // namespace game
