/*
 * Gives each test its own engine holding only the popup scene, and reads the results back from
 * that scene. The RewardTest constructor registers the components and clears the screens' static
 * pointers before it loads the scene; a test then adds the screens it needs and triggers a reward.
 * The statics outlive an engine, so they are cleared again at the end. The popup helpers find
 * objects by name, so the names in the scene text and in the helpers have to agree.
 */
#pragma once
// A scene with just the shared popup, and small builders for the screens the reward pieces call
// into (HUD with its player, main menu, weapon shop, open-world controller), each added only by
// the tests that need it.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "frontend/main_ui_controller.h"
#include "frontend/weapon_selection.h"
#include "game/game_registry.h"
#include "level/openworld_level.h"
#include "level/ui_controller.h"
#include "platform/character/player_character.h"
#include "platform/character/walker.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/log/log.h"
#include "platform/ui/text.h"
#include "state/prefs_manager.h"
#include "ui/generic_popup.h"

namespace game::reward_test {

// Seconds per frame. Tests count time in frames of this length, so 98 frames are 9.8 s, and
// changing it shifts every such wait.
inline constexpr double kStep = 0.1;

// The refs are paths from the root object, so renaming or moving a child means changing its ref as
// well.
inline constexpr const char* kPopupScene = R"({"objects": [
  {"name": "Popups", "components": [{"type": "GenericPopup", "fields": {"popups": [
     {"popupName": "popup", "panel": {"ref": "Popups/Panel"},
      "heading": {"ref": "Popups/Panel/Heading"},
      "description": {"ref": "Popups/Panel/Description"}}]}}],
   "children": [{"name": "Panel", "children": [
     {"name": "Heading", "components": [{"type": "Text"}]},
     {"name": "Description", "components": [{"type": "Text"}]}]}]}]})";

// The HUD of a level with its player and the panels the rewards switch.
struct HudParts {
  UIController* hud = nullptr;
  rh::PlayerCharacter* player = nullptr;
  rh::Walker* walker = nullptr;
  rh::SceneObject* controls = nullptr;  // cfpPanel
  rh::SceneObject* continueOffer = nullptr;
  rh::SceneObject* gameOver = nullptr;
  rh::Text* cashText = nullptr;
  rh::Text* successText = nullptr;
};

class RewardTest : public ::testing::Test {
 protected:
  RewardTest() {
    rh::registerGameComponents();
    resetInstances();
    // EXPECT is used because ASSERT returns from the function, which GoogleTest does not support
    // in a constructor.
    EXPECT_TRUE(engine.loadSceneFromText("Rewards", kPopupScene));
  }
  // Runs before the members are destroyed, so the statics are cleared while the engine still
  // exists.
  ~RewardTest() override { resetInstances(); }

  static void resetInstances() {
    UIController::instence = nullptr;
    UIController::unpaidDoubleReward = 0;
    MainUIController::Instance = nullptr;
    WeaponSelection::instance = nullptr;
    OpenworldLevel::Instance = nullptr;
  }

  // The search has to include inactive objects, since a hidden panel is exactly the case to report
  // as false.
  bool popupShown() const { return engine.findIncludingInactive("Panel")->activeSelf(); }
  std::string popupHeading() const { return label("Heading"); }
  std::string popupText() const { return label("Description"); }

  rh::Text& addText(const char* name) {
    return *engine.createObject(name).addComponent<rh::Text>();
  }

  // Walker and player share one object, and the HUD's references are filled in by hand because no
  // scene file does it. Call it before running frames that need the HUD.
  HudParts addHud() {
    HudParts parts;
    rh::SceneObject& playerObject = engine.createObject("Player");
    parts.walker = playerObject.addComponent<rh::Walker>();
    parts.player = playerObject.addComponent<rh::PlayerCharacter>();
    parts.controls = &engine.createObject("Controls");
    parts.continueOffer = &engine.createObject("ContinueOffer");
    parts.gameOver = &engine.createObject("GameOver");
    parts.cashText = &addText("CashText");
    parts.successText = &addText("SuccessText");
    parts.successText->text = "YOU GET ";
    parts.hud = engine.createObject("HUD").addComponent<UIController>();
    parts.hud->player = parts.player;
    parts.hud->cfpPanel = parts.controls;
    parts.hud->ContinuePopUp = parts.continueOffer;
    parts.hud->gameOverDialog = parts.gameOver;
    parts.hud->CashText = parts.cashText;
    parts.hud->successText = parts.successText;
    return parts;
  }

  int cash() const { return PrefsManager::getTotalCash(); }

  // Declared before the engine, so it is built first and destroyed last and also captures what the
  // engine logs while starting and closing.
  rh::ScopedLogCapture log;
  rh::Engine engine;

 private:
  std::string label(const char* name) const {
    return engine.findIncludingInactive(name)->getComponent<rh::Text>()->text;
  }
};

}  // namespace game::reward_test
