// The autopilot playing small campaign scenes through the virtual input and the HUD's buttons:
// every prop it breaks, it breaks with a real weapon hit.

#include "bots/autopilot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "autopilot_test_scene.h"
#include "level/levels_controller.h"
#include "platform/character/character_health.h"
#include "platform/character/player_character.h"
#include "platform/character/weapon.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/math/mathx.h"
#include "platform/physics/collider.h"
#include "ui/generic_popup.h"
#include "world/corridor_lamp.h"

namespace game::autopilot_test {
namespace {

bool broken(rh::SceneObject* prop) {
  if (!prop) return true;
  if (const auto* lamp = prop->getComponent<CorridorLamp>()) return lamp->Crushed;
  return ownCollider(*prop) == nullptr;
}

rh::CharacterHealth* health(rh::SceneObject* character) {
  return character ? character->getComponent<rh::CharacterHealth>() : nullptr;
}

bool levelOver() {
  return LevelsController::isLevelComplete || LevelsController::isGameOver;
}

// Two waves around the start: one prop ahead, one behind (it must turn round), one behind a
// wall (it must walk round the wall's end) and one on the far side of the room.
SceneSpec twoWaves() {
  SceneSpec plan;
  plan.waves = {{{"Vase", "destruction", {1.5f, 0, 6}}, {"Barrel", "MetalBarrel", {-3, 0, 4}}},
                {{"DeskLamp", "DeskLamp", {0, 0, -6}},
                 {"Lamp", "CorridorLamp", {8, 0, 0}, {0.3f, 0.6f, 0.3f}}}};
  plan.walls = {{"Wall", {6, 1.5f, 0}, {0.2f, 3, 6}}};
  plan.magazine = 2;  // it has to reload on the way
  return plan;
}

using AutopilotPlay = AutopilotScene;

TEST_F(AutopilotPlay, StartsTheLevelAndBreaksEveryWaveToCompletion) {
  load(twoWaves());
  rh::SceneObject& camera = *find("Camera");
  rh::SceneObject& player = *find("Player");
  const rh::Weapon& rifle = *find("Rifle")->getComponent<rh::Weapon>();
  const float walkSpeed = 3;

  // It may only turn and walk as a player does: no jumps in aim or position between frames.
  float worstTurn = 0;
  float worstStep = 0;
  glm::vec3 lastForward = camera.transform().forward();
  glm::vec3 lastPosition = player.transform().position();
  int frames = 0;
  for (; frames < 60 * 60 && !LevelsController::isLevelComplete; ++frames) {
    engine.frame(kDt);
    const glm::vec3 forward = camera.transform().forward();
    const float cosine = std::clamp(glm::dot(forward, lastForward), -1.0f, 1.0f);
    worstTurn = std::max(worstTurn, std::acos(cosine) * 57.2958f);
    const glm::vec3 step = player.transform().position() - lastPosition;
    worstStep = std::max(worstStep, glm::length(glm::vec2(step.x, step.z)));
    lastForward = forward;
    lastPosition = player.transform().position();
  }
  ASSERT_TRUE(LevelsController::isLevelComplete) << botLog();
  for (const char* prop : {"Vase", "Barrel", "DeskLamp", "Lamp"}) {
    EXPECT_TRUE(broken(find(prop))) << prop;
  }
  LevelsController& level = *LevelsController::instence;
  EXPECT_EQ(level.levelsWave, 2);
  EXPECT_EQ(level.wavesEnemy, 0);

  // Through the HUD's own buttons, then by shooting: each shot a press of Fire1.
  EXPECT_EQ(bot->buttonsPressed(), 2);
  EXPECT_TRUE(log->contains("Autopilot: press StartButton"));
  EXPECT_TRUE(log->contains("Autopilot: press CloseButton"));
  EXPECT_TRUE(log->contains("Autopilot: target Vase"));
  EXPECT_TRUE(log->contains("Autopilot: walk to Lamp"));
  EXPECT_TRUE(log->contains("Autopilot: reload"));
  EXPECT_GE(rifle.shotsFired(), 4);
  EXPECT_EQ(rifle.shotsFired(), bot->shotsFired());
  // Up to the fastest turn on each of the two axes.
  EXPECT_LE(worstTurn, 360.0f * static_cast<float>(kDt) * std::sqrt(2.0f) + 0.5f);
  EXPECT_LE(worstStep, walkSpeed * static_cast<float>(kDt) * 1.05f);

  // The level's end is the end of its play: not one more shot.
  runUntil([] { return false; }, 120);
  EXPECT_TRUE(log->contains("Autopilot: level complete"));
  EXPECT_EQ(bot->propsBroken(), 4);  // the last one is reported in the frame after its shot
  EXPECT_TRUE(log->contains("Autopilot: broke Lamp"));
  EXPECT_EQ(bot->shotsFired(), rifle.shotsFired());
  const int shots = bot->shotsFired();
  runUntil([] { return false; }, 120);
  EXPECT_EQ(bot->shotsFired(), shots);
  EXPECT_TRUE(log->containsSubstring("LevelComplete"));
}

TEST_F(AutopilotPlay, ScoresTheHeadShotsALevelNeedsBeforeItsLastProp) {
  SceneSpec plan;
  plan.waves = {{{"Vase", "destruction", {1, 0, 5}}}};
  plan.characters = {{"ZombieNPC", false, {-2, 0, 8}, 0}};
  plan.headShotCount = 1;
  load(plan);
  rh::SceneObject* vase = find("Vase");
  bool vaseBrokeFirst = false;
  runUntil(
      [&] {
        if (broken(vase) && !health(find("ZombieNPC"))->isDead()) vaseBrokeFirst = true;
        return levelOver();
      },
      60 * 40);
  ASSERT_TRUE(LevelsController::isLevelComplete) << botLog();
  EXPECT_FALSE(vaseBrokeFirst);
  EXPECT_EQ(LevelsController::instence->levelsHeadshot, 1);
  EXPECT_TRUE(health(find("ZombieNPC"))->isDead());
  EXPECT_TRUE(health(find("ZombieNPC"))->lastHitWasHead());
  EXPECT_TRUE(log->contains("Autopilot: target ZombieNPC head"));
  EXPECT_TRUE(log->contains("Autopilot: head shot on ZombieNPC"));
  EXPECT_EQ(bot->headShots(), 1);
}

// Anyone on the line of fire is spared: the bot finds another place to shoot from.
TEST_F(AutopilotPlay, NeverShootsThroughACharacterItMustSpare) {
  const struct {
    const char* name;
    bool friendly;
  } cases[] = {{"Neighbour", true}, {"ZombieNPC", true}, {"Bandit", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SceneSpec plan;
    plan.waves = {{{"Vase", "destruction", {0, 0, 7}}}};
    plan.characters = {{c.name, c.friendly, {0, 0, 3.5f}, 0}};
    engine.loadSceneFromText("Empty", R"({"objects": []})");
    load(plan);
    runUntil(levelOver, 60 * 40);
    EXPECT_TRUE(LevelsController::isLevelComplete) << botLog();
    rh::CharacterHealth* spared = health(find(c.name));
    ASSERT_NE(spared, nullptr);
    EXPECT_FALSE(spared->isDead());
    EXPECT_FLOAT_EQ(spared->hitPoints, 100.0f);
  }
}

// A character a few centimetres beside the line is as good as on it: the bot moves to where
// the line is clear before it fires.
TEST_F(AutopilotPlay, ShootsOnlyWhereTheLineIsClearOfACharacterBesideIt) {
  SceneSpec plan;
  plan.waves = {{{"Vase", "destruction", {0, 0, 8}, {0.6f, 1.2f, 0.6f}}}};
  // The neighbour's side is 8 cm from the line between the start and the vase's middle.
  plan.characters = {{"Neighbour", true, {0.33f, 0, 4}, 0}};
  load(plan);
  rh::SceneObject& player = *find("Player");
  const glm::vec3 start = player.transform().position();
  float movedBeforeFirstShot = -1;
  runUntil(
      [&] {
        if (bot->shotsFired() > 0 && movedBeforeFirstShot < 0) {
          movedBeforeFirstShot = glm::length(player.transform().position() - start);
        }
        return levelOver();
      },
      60 * 30);
  ASSERT_TRUE(LevelsController::isLevelComplete) << botLog();
  EXPECT_GT(movedBeforeFirstShot, 0.3f);
  EXPECT_FLOAT_EQ(health(find("Neighbour"))->hitPoints, 100.0f);
}

// A wall across the room with one doorway, shut by the house's locked back door; its key lies
// behind the start. The bot finds no way to the prop beyond the wall, fetches the key, taps the
// door open from within reach, walks through and breaks the prop.
TEST_F(AutopilotPlay, FetchesTheKeyOfALockedDoorInTheWayThenOpensItAndWalksThrough) {
  SceneSpec plan;
  plan.waves = {{{"Vase", "destruction", {0.0f, 0, 9}}}};
  plan.walls = {{"WallWest", {-20.6f, 1.5f, 4}, {40, 3, 0.2f}},
                {"WallEast", {20.6f, 1.5f, 4}, {40, 3, 0.2f}},
                {"Lintel", {0, 2.6f, 4}, {1.2f, 0.8f, 0.2f}}};
  plan.extraObjects = {
      {{"name", "House"},
       {"components",
        {component("House", {{"dropSounds", {"wood", "metal", "click"}},
                             {"backDoorLocked", true},
                             {"backDoorKey", refTo("Key")}})}}},
      // Hinged on the doorway's west side, on the wall's near face; it opens towards the start.
      {{"template", "templates/gameplay/structure/door"},
       {"name", "BackDoor"},
       {"position", {-0.6, 0, 3.86}},
       {"overrides", {{{"type", "Door"}, {"fields", {{"doorKind", 1}}}}}}},
      {{"name", "Key"},
       {"position", {2.5, 0.3, -2.5}},
       {"components",
        {component("BoxCollider", {{"isTrigger", true}, {"size", {0.6, 0.6, 0.6}}}),
         component("Keys", {{"doorKeyType", "Back"}})}}}};
  load(plan);
  runUntil([] { return LevelsController::isLevelComplete; }, 60 * 90);
  ASSERT_TRUE(LevelsController::isLevelComplete) << botLog();
  EXPECT_TRUE(broken(find("Vase")));
  const std::string story = botLog();
  const size_t fetch = story.find("fetch the key Key first");
  const size_t picked = story.find("picked up the key");
  const size_t opened = story.find("opened the door BackDoor");
  const size_t through = story.find("went through the door BackDoor");
  const size_t broke = story.find("broke Vase");
  ASSERT_NE(fetch, std::string::npos) << story;
  ASSERT_NE(picked, std::string::npos) << story;
  ASSERT_NE(opened, std::string::npos) << story;
  ASSERT_NE(through, std::string::npos) << story;
  EXPECT_LT(fetch, picked);
  EXPECT_LT(picked, opened) << "a locked door is not tapped";
  EXPECT_LT(opened, through);
  EXPECT_LT(through, broke);
  EXPECT_EQ(find("Key"), nullptr) << "picked up";
}

TEST_F(AutopilotPlay, ClosesAPopupBeforeGoingOn) {
  SceneSpec plan;
  plan.waves = {{{"Vase", "destruction", {0, 0, 5}}}};
  load(plan);
  runUntil([&] { return bot->buttonsPressed() == 2; }, 60);
  ASSERT_TRUE(GenericPopup::instance->ShowPopup("Info", "Hello", "A message", false));
  rh::SceneObject& panel = *find("Panel");
  ASSERT_TRUE(panel.activeInHierarchy());
  const int shots = bot->shotsFired();
  runUntil([&] { return !panel.activeInHierarchy(); }, 30);
  EXPECT_FALSE(panel.activeInHierarchy());
  EXPECT_EQ(bot->shotsFired(), shots) << "no shot while the popup covered the game";
  EXPECT_TRUE(log->contains("Autopilot: press OkButton"));
  runUntil(levelOver, 60 * 10);
  EXPECT_TRUE(LevelsController::isLevelComplete);
}

TEST_F(AutopilotPlay, LeavesOtherScenesAlone) {
  load(twoWaves(), "Demo");
  engine.runFrames(120, kDt);
  EXPECT_EQ(bot->buttonsPressed(), 0);
  EXPECT_EQ(bot->shotsFired(), 0);
  EXPECT_TRUE(find("StartDialog")->activeInHierarchy());
  EXPECT_TRUE(log->contains("Autopilot: idle (not in a scene it plays)"));
}

TEST_F(AutopilotPlay, StopsWhenTheLevelIsLost) {
  load(twoWaves());
  runUntil([&] { return bot->shotsFired() > 0; }, 60 * 10);
  find("Player")->getComponent<rh::PlayerCharacter>()->die();
  engine.runFrames(60, kDt);
  EXPECT_TRUE(LevelsController::isGameOver);
  const int shots = bot->shotsFired();
  engine.runFrames(120, kDt);
  EXPECT_EQ(bot->shotsFired(), shots);
  EXPECT_TRUE(log->containsSubstring("Autopilot: the player is dead") ||
              log->containsSubstring("Autopilot: game over"));
}

}  // namespace
}  // namespace game::autopilot_test
