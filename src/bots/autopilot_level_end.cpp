// The autopilot at the end of a campaign level: the level-complete dialog (with the plan's
// double-reward advert and what to do after so many levels), the continue offer and the
// game-over dialog. Their buttons are found by the operations they are wired to, so
// the bot follows the scene's layout rather than any particular dialog object.

#include <algorithm>

#include "bots/autopilot.h"
#include "bots/autopilot_support.h"
#include "level/levels_controller.h"
#include "level/ui_controller.h"
#include "platform/character/player_character.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/log/log.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "ui/generic_popup.h"

namespace game {
namespace {

constexpr std::string_view kNextLevelOperation = "OnCLickNextLevel";
constexpr std::string_view kHomeOperation = "OnCLickHome";
constexpr std::string_view kDoubleRewardOperation = "OnDoubleReward";
constexpr std::string_view kContinueOperation = "OnContinue";
constexpr std::string_view kDeclineOperation = "NoThanks";
// Real seconds after the double-reward tap, or after its advert left the screen, for the
// reward (and its popup) to arrive before the bot moves on.
constexpr double kRewardPatience = 1.5;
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
      ++levelsCompleted_;
      decide(Activity::Done, nullptr, "level complete");
    } else if (nextLevelPressed_) {
      decide(Activity::Wait, nullptr, "for the next scene");
    } else if (hud && isShown(hud->levelCompleteDialog)) {
      finishCompletedLevel(engine, *hud);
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
  const bool watchIt = plan_.continueOffer == AutoplayPlan::ContinueOffer::Watch;
  rh::Button* watch =
      findShownButtonWiredTo(engine, watchIt ? kContinueOperation : kDeclineOperation);
  if (!watch) {
    continuePressed_ = false;
    return false;
  }
  if (continuePressed_) {
    // Pressed once; the advert's reward revives the player, or the offer runs out.
    decide(Activity::Wait, &watch->object(), watchIt ? "for the revive" : "for the fail");
    return true;
  }
  decide(Activity::Press, &watch->object());
  continuePressed_ = tap(*watch, engine);
  return true;
}

void Autopilot::finishCompletedLevel(rh::Engine& engine, UIController& hud) {
  // The reward popups open over the dialog.
  if (closePopup(engine)) return;
  if (const rh::Text* cash = hud.CashText.get(); cash && cash->text != dialogCash_) {
    dialogCash_ = cash->text;
    rh::Log::info("Autopilot: the dialog shows cash " + dialogCash_);
  }
  rh::SceneObject& dialog = *hud.levelCompleteDialog;
  const double now = engine.time().realTime;
  if (plan_.doubleReward && doubleStep_ == DoubleReward::Untried) {
    if (pressButtonIn(dialog, kDoubleRewardOperation, engine, true)) {
      doubleStep_ = DoubleReward::Tapped;
      doubleTappedAt_ = now;
    }
    return;
  }
  if (doubleStep_ == DoubleReward::Tapped) {
    if (now - std::max(doubleTappedAt_, lastAdvertAt_) < kRewardPatience) {
      decide(Activity::Wait, nullptr, "for the double reward");
      return;
    }
    doubleStep_ = DoubleReward::Done;
  }
  const bool planEnds = plan_.levels > 0 && levelsCompleted_ >= plan_.levels &&
                        plan_.then != AutoplayPlan::AfterLevels::Next;
  const std::string done = std::to_string(levelsCompleted_) +
                           (levelsCompleted_ == 1 ? " level completed" : " levels completed");
  if (planEnds && plan_.then == AutoplayPlan::AfterLevels::Stop) {
    endRun(engine, done);
    return;
  }
  if (planEnds) {
    if (!nextLevelPressed_) decide(Activity::Wait, nullptr, done + "; home");
    nextLevelPressed_ = pressButtonIn(dialog, kHomeOperation, engine, true);
    return;
  }
  nextLevelPressed_ = pressButtonIn(dialog, kNextLevelOperation, engine, true);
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
