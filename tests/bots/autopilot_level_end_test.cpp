// The autopilot at a campaign level's end: on the level-complete dialog it presses only the
// button wired to the next-level operation, and on the continue offer only the button wired to
// the watch-an-advert continue, once. The buttons here call a plain probe object, so pressing
// them changes nothing but the click counts.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "autopilot_test_scene.h"
#include "bots/autopilot.h"
#include "level/levels_controller.h"
#include "platform/character/player_character.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/ui/button.h"

namespace game::autopilot_test {
namespace {

Json probeButton(const std::string& name, int x, const std::string& operation) {
  Json o = uiBox(name, {{"anchoredPosition", {x, -150}}, {"sizeDelta", {200, 80}}});
  o["components"].push_back(component(
      "Button",
      {{"onClick", Json::array({{{"target", refTo("Probe")}, {"operation", operation}}})}}));
  return o;
}

// The test scene with real buttons on the level-end dialogs, the decoys first.
std::string levelEndScene(const SceneSpec& plan) {
  Json scene = Json::parse(sceneText(plan));
  for (Json& o : scene["objects"]) {
    if (o["name"] != "HUD") continue;
    for (Json& child : o["children"]) {
      if (child["name"] == "LevelCompleteDialog") {
        child["children"] = {probeButton("HomeButton", -450, "OnCLickHome"),
                             probeButton("DoubleButton", -200, "OnDoubleReward"),
                             probeButton("NextButton", 200, "OnCLickNextLevel")};
      }
    }
    Json offer = uiBox("ContinuePopUp", fullScreen(), false);
    offer["children"] = {probeButton("NoThanksButton", -200, "NoThanks"),
                         probeButton("ContinueButton", 200, "OnContinue")};
    o["children"].push_back(offer);
  }
  scene["objects"].push_back({{"name", "Probe"}});
  return scene.dump();
}

class AutopilotLevelEnd : public AutopilotScene {
 protected:
  void loadLevel(const SceneSpec& plan) {
    engine.store().setInt("FirstCutScene", 1);
    engine.store().setInt("CurrentLevel", 0);
    bot = &Autopilot::install(engine);
    ASSERT_TRUE(engine.loadSceneFromText("Gameplay", levelEndScene(plan)));
    for (const char* name :
         {"HomeButton", "DoubleButton", "NextButton", "NoThanksButton", "ContinueButton"}) {
      const std::string button = name;
      find(button)->getComponent<rh::Button>()->addClickListener(
          [this, button] { clicked.push_back(button); });
    }
  }
  int clicks(const std::string& button) {
    return static_cast<int>(std::count(clicked.begin(), clicked.end(), button));
  }

  std::vector<std::string> clicked;
};

TEST_F(AutopilotLevelEnd, OnTheLevelCompleteDialogItPressesOnlyTheNextLevelButton) {
  SceneSpec plan;
  plan.waves = {{{"Vase", "destruction", {0, 0, 5}}}};
  loadLevel(plan);
  runUntil([] { return LevelsController::isLevelComplete; }, 60 * 20);
  ASSERT_TRUE(LevelsController::isLevelComplete) << botLog();
  find("LevelCompleteDialog")->setActive(true);
  engine.runFrames(60 * 3, kDt);
  EXPECT_EQ(clicks("NextButton"), 1) << botLog();
  EXPECT_EQ(clicks("HomeButton") + clicks("DoubleButton"), 0);
  const std::string text = botLog();
  const size_t complete = text.find("Autopilot: level complete");
  ASSERT_NE(complete, std::string::npos) << text;
  EXPECT_NE(text.find("Autopilot: press NextButton", complete), std::string::npos) << text;
}

TEST_F(AutopilotLevelEnd, ADialogWithoutANextLevelButtonIsLeftAlone) {
  SceneSpec plan;
  plan.waves = {{{"Vase", "destruction", {0, 0, 5}}}};
  loadLevel(plan);
  runUntil([] { return LevelsController::isLevelComplete; }, 60 * 20);
  ASSERT_TRUE(LevelsController::isLevelComplete) << botLog();
  find("NextButton")->setActive(false);
  find("LevelCompleteDialog")->setActive(true);
  engine.runFrames(60 * 2, kDt);
  EXPECT_TRUE(clicked.empty()) << botLog();
}

TEST_F(AutopilotLevelEnd, OnTheContinueOfferItPressesContinueOnceAndPlaysOnAfterTheRevive) {
  SceneSpec plan;
  plan.waves = {{{"Vase", "destruction", {0, 0, 6}}, {"Barrel", "MetalBarrel", {0, 0, -6}}}};
  loadLevel(plan);
  runUntil([&] { return bot->buttonsPressed() >= 2; }, 60 * 5);  // start dialog, task list
  auto* player = find("Player")->getComponent<rh::PlayerCharacter>();
  player->hitPoints = 3;  // what the character layer leaves after the fall below 3
  find("ContinuePopUp")->setActive(true);
  const int shots = bot->shotsFired();
  engine.runFrames(60 * 4, kDt);
  EXPECT_EQ(clicks("ContinueButton"), 1) << botLog();
  EXPECT_EQ(clicks("NoThanksButton"), 0);
  EXPECT_EQ(bot->shotsFired(), shots) << "no shooting while the offer is up";

  // The revive: the offer goes and the hit points come back.
  find("ContinuePopUp")->setActive(false);
  player->hitPoints = player->maxHitPoints;
  runUntil([] { return LevelsController::isLevelComplete; }, 60 * 20);
  EXPECT_TRUE(LevelsController::isLevelComplete) << botLog();
  EXPECT_EQ(clicks("ContinueButton"), 1);
}

}  // namespace
}  // namespace game::autopilot_test
