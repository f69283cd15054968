// The autopilot at the end of a campaign level: the level-complete dialog, the continue offer
// and the game-over dialog. Their buttons are found by the operations they are wired to, so
// the bot follows the scene's layout rather than any particular dialog object.

#include <algorithm>

#include "level/levels_controller.h"
#include "level/ui_controller.h"
#include "platform/character/player_character.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/ui/button.h"
#include "player/autopilot.h"
#include "player/autopilot_support.h"
#include "ui/generic_popup.h"

namespace game {
namespace {

constexpr std::string_view kNextLevelOperation = "OnCLickNextLevel";
constexpr std::string_view kContinueOperation = "OnContinue";
// The continue offer opens when a hit takes the player below this many hit points.
constexpr float kContinueOfferHitPoints = 3.0f;

bool anyPopupShown() {
  const GenericPopup* popups = GenericPopup::instance.get();
  if (!popups) return false;
  return std::any_of(popups->popups.begin(), popups->popups.end(),
                     [](const GenericPopup::Popup& p) { return isShown(p.panel); });
}

bool isWiredTo(const rh::Button& button, std::string_view operation) {
  return std::any_of(button.onClick.begin(), button.onClick.end(),
                     [&](const rh::TargetCall& c) { return c.operation == operation; });
}

}  // namespace

bool Autopilot::handleLevelEnd(rh::Engine& engine, UIController* hud) {
  if (LevelsController::isGameOver || (hud && isShown(hud->gameOverDialog))) {
    decide(Activity::Done, nullptr, "game over");
    return true;
  }
  if (LevelsController::isLevelComplete) {
    // Logged at once; the dialog opens 1.5 s later.
    if (!levelCompleteLogged_) {
      levelCompleteLogged_ = true;
      decide(Activity::Done, nullptr, "level complete");
    } else if (nextLevelPressed_) {
      decide(Activity::Wait, nullptr, "for the next level");
    } else if (hud && isShown(hud->levelCompleteDialog)) {
      nextLevelPressed_ =
          pressButtonIn(*hud->levelCompleteDialog, kNextLevelOperation, engine, true);
    }
    return true;
  }

  // The continue offer: only looked for while the player is down to its last hit points.
  const rh::PlayerCharacter* player = findPlayer(engine);
  if (!player || player->isDead() || player->hitPoints > kContinueOfferHitPoints) {
    continuePressed_ = false;
    return false;
  }
  if (anyPopupShown()) return false;  // the popups are closed first
  rh::Button* watch = findShownButtonWiredTo(engine, kContinueOperation);
  if (!watch) {
    continuePressed_ = false;
    return false;
  }
  if (continuePressed_) {
    // Pressed once; the advert's reward revives the player, or the offer runs out.
    decide(Activity::Wait, &watch->object(), "for the revive");
    return true;
  }
  decide(Activity::Press, &watch->object());
  continuePressed_ = tap(*watch, engine);
  return true;
}

rh::Button* Autopilot::findShownButtonWiredTo(rh::Engine& engine, std::string_view operation) {
  buttons_.clear();
  engine.findComponents(buttons_);
  for (rh::Button* b : buttons_) {
    if (b->isInteractable() && b->object().activeInHierarchy() && isWiredTo(*b, operation)) {
      return b;
    }
  }
  return nullptr;
}

}  // namespace game
