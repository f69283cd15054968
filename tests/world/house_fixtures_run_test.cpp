// The house's fittings through the real executable: a player taps a locked door (it stays
// shut), walks over its key (it unlocks), taps again (it opens); another presses E at a light
// switch in view (the lamp goes on, then off). The scenes are small ones of the test's own, built
// from the game's real templates.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/engine/built_in_paths.h"
#include "support/game_process.h"
#include "support/temp_assets.h"

namespace game {
namespace {

namespace fs = std::filesystem;

// The game's assets with two scenes added to the build list.
class HouseFixturesRun : public ::testing::Test {
 protected:
  // Builds a stand-alone assets folder out of links to the real one, so the game sees its own
  // templates while the test's scenes stay in the temporary folder.
  void SetUp() override {
    const std::string real = rh::builtInAssetsDir();
    assets_ = dir_.file("assets");
    fs::create_directories(assets_ + "/scenes");
    for (const fs::directory_entry& e : fs::directory_iterator(real)) {
      const std::string name = e.path().filename().string();
      // These two are left out because the test changes them. Were the scenes folder linked as a
      // whole, writeScene would put its files into the real assets.
      if (name != "scenes" && name != "build.json") {
        fs::create_directory_symlink(e.path(), assets_ + "/" + name);
      }
    }
    // Linked file by file into a real directory, which leaves room for the test's own scenes
    // beside the game's.
    for (const fs::directory_entry& e : fs::directory_iterator(real + "/scenes")) {
      fs::create_symlink(e.path(), assets_ + "/scenes/" + e.path().filename().string());
    }
    // DoorRun and SwitchRun are the added names; a scene that a test writes and runs must be in
    // this list.
    std::ofstream(assets_ + "/build.json")
        << R"(["Boot", "Main", "Gameplay", "Razehold", "Demo", "AdTest", "DoorRun", "SwitchRun"])";
  }

  // Takes the scene's objects as comma-separated JSON without the enclosing brackets. The name
  // must not be that of a linked scene, or the write would follow the link into the real file.
  void writeScene(const std::string& name, const std::string& objects) {
    std::ofstream(assets_ + "/scenes/" + name + ".json") << "{\"objects\": [" << objects << "]}";
  }

  // Runs the game for a fixed number of frames with the scripted input and returns its output,
  // which is all the tests can judge by. A bad exit code is recorded without stopping, so the
  // caller's checks on the log still run.
  std::string run(const std::string& scene, const std::string& script, int frames) {
    const std::string input = dir_.file(scene + ".jsonl");
    std::ofstream(input) << script;
    const testing_support::RunResult r = testing_support::runGame(
        "--headless --log-level debug --scene " + scene + " --frames " + std::to_string(frames) +
            " --data-dir " + dir_.file("data") + " --input " + input,
        "RAZEHOLD_ASSETS_DIR=" + assets_ + " ");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    return r.output;
  }

  test_support::TempDir dir_;
  std::string assets_;
};

// The player at the origin looking along +Z, with the house's interaction handler.
constexpr const char* kPlayer =
    R"({ "template": "templates/gameplay/player", "name": "Player", "position": [0, 0, 0],
         "components": [ { "type": "InteractionHandler" } ] })";

// A missing text gives npos, which is larger than any position and would pass as "later" in an
// order check. Callers therefore rule npos out before they compare.
size_t at(const std::string& log, const std::string& text) {
  return log.find(text);
}

TEST_F(HouseFixturesRun, ALockedDoorStaysShutUntilThePlayerWalksOverItsKeyThenATapOpensIt) {
  // The door is ahead of the player and the key 1.5 m behind, so the first tap comes before the
  // key can have been touched. The house refers to the key object by its id, and doorKind 1 must
  // mean the same kind as the key's "Back" for the unlocking to reach this door.
  writeScene("DoorRun", std::string(kPlayer) + R"(,
    { "name": "House", "components": [ { "type": "House", "fields": {
        "dropSounds": ["wood", "metal", "click"],
        "backDoorLocked": true, "backDoorKey": { "ref": "BackDoorKey" } } } ] },
    { "template": "templates/gameplay/structure/door", "name": "BackDoor",
      "position": [-0.6, 0, 1.5], "overrides": [ { "type": "Door", "fields": { "doorKind": 1 } } ] },
    { "name": "BackDoorKey", "id": "BackDoorKey", "position": [0, 0.5, -1.5],
      "components": [ { "type": "BoxCollider", "fields": { "isTrigger": true } },
                      { "type": "Keys", "fields": { "doorKeyType": "Back" } } ] },
    { "name": "Floor", "position": [0, -0.5, 0], "scale": [20, 1, 20],
      "components": [ { "type": "BoxCollider" } ] })");
  // Taps at frame 10, backs over the key from 20 to 50, walks forward for the same 30 frames from
  // 60 to 90 to be near the door again, then taps at 110. The run ends at 140, leaving 30 frames
  // for the opening to be logged.
  const std::string log = run("DoorRun",
                              "{\"frame\": 10, \"button\": \"Fire1\", \"state\": \"down\"}\n"
                              "{\"frame\": 12, \"button\": \"Fire1\", \"state\": \"up\"}\n"
                              "{\"frame\": 20, \"axis\": \"Vertical\", \"value\": -1}\n"
                              "{\"frame\": 50, \"axis\": \"Vertical\", \"value\": 0}\n"
                              "{\"frame\": 60, \"axis\": \"Vertical\", \"value\": 1}\n"
                              "{\"frame\": 90, \"axis\": \"Vertical\", \"value\": 0}\n"
                              "{\"frame\": 110, \"button\": \"Fire1\", \"state\": \"down\"}\n"
                              "{\"frame\": 112, \"button\": \"Fire1\", \"state\": \"up\"}\n",
                              140);
  const size_t locked = at(log, "Door \"BackDoor\" is locked");
  const size_t unlocked = at(log, "Back unlocked: True");
  const size_t opened = at(log, "Door \"BackDoor\" opened");
  ASSERT_NE(locked, std::string::npos) << log;
  ASSERT_NE(unlocked, std::string::npos) << log;
  ASSERT_NE(opened, std::string::npos) << log;
  EXPECT_LT(locked, unlocked);
  EXPECT_LT(unlocked, opened);
  EXPECT_EQ(log.find("Door \"BackDoor\" opened", locked), opened) << "no opening before the key";
}

TEST_F(HouseFixturesRun, PressingEAtALightSwitchInViewTogglesTheLamp) {
  // Just the lamp and the probe are wired here; whatever else the switch needs has to come from
  // its template.
  writeScene("SwitchRun", std::string(kPlayer) + R"(,
    { "template": "templates/gameplay/props/floor_lamp", "name": "ReadingLamp", "id": "lamp",
      "position": [2, 0, 2] },
    { "name": "Probe", "id": "probe", "position": [0, 1.5, 0],
      "components": [ { "type": "ReflectionProbe" } ] },
    { "template": "templates/gameplay/structure/light_switch", "name": "Switch",
      "position": [0, 1.6, 1.5],
      "overrides": [ { "type": "Lightswitch", "fields": {
          "lamp": { "ref": "lamp" }, "probe": { "ref": "probe" } } } ] })");
  // The key is let go between the presses so that the second one counts as a new press.
  const std::string log = run("SwitchRun",
                              "{\"frame\": 10, \"key\": \"E\", \"state\": \"down\"}\n"
                              "{\"frame\": 12, \"key\": \"E\", \"state\": \"up\"}\n"
                              "{\"frame\": 30, \"key\": \"E\", \"state\": \"down\"}\n"
                              "{\"frame\": 32, \"key\": \"E\", \"state\": \"up\"}\n",
                              60);
  const size_t on = at(log, "Lightswitch \"Switch\" on");
  ASSERT_NE(on, std::string::npos) << log;
  // Searched from the "on" line onwards, so an "off" logged earlier would not count.
  EXPECT_NE(log.find("Lightswitch \"Switch\" off", on), std::string::npos) << log;
  // A switch with an unset field reports it and removes itself, so this message would mean the
  // scene's references did not resolve.
  EXPECT_EQ(log.find("missing assignments"), std::string::npos) << log;
}

}  // namespace
}  // namespace game
