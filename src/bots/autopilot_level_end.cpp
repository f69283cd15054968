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
#include "platform/ui/button.h"
#include "platform/ui/text.h"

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

}  // namespace

bool Autopilot::handleLevelEnd(rh::Engine& engine, UIController* hud) {
  if (LevelsController::isGameOver || (hud && isShown(hud->gameOverDialog))) {
    log_.decide(Activity::Done, nullptr, "game over");
    return true;
  }
  if (LevelsController::isLevelComplete) {
    // Logged at once; the dialog opens 1.5 s later.
    if (!levelEnd_.completeLogged) {
      levelEnd_.completeLogged = true;
      ++levelsCompleted_;
      log_.decide(Activity::Done, nullptr, "level complete");
      madeProgress();
    } else if (levelEnd_.left) {
      log_.decide(Activity::Wait, nullptr, "for the next scene");
    } else if (hud && isShown(hud->levelCompleteDialog)) {
      finishCompletedLevel(engine, *hud);
    }
    return true;
  }

  // The continue offer: only looked for while the player is down to its last hit points.
  const rh::PlayerCharacter* player = findPlayer(engine);
  if (!player || player->isDead() || player->hitPoints > kContinueOfferHitPoints) {
    levelEnd_.continuePressed = false;
    return false;
  }
  const bool watchIt = plan_.continueOffer == AutoplayPlan::ContinueOffer::Watch;
  rh::Button* watch = dialogs_.findShownButton(watchIt ? kContinueOperation : kDeclineOperation);
  if (!watch) {
    levelEnd_.continuePressed = false;
    return false;
  }
  if (levelEnd_.continuePressed) {
    // Pressed once; the advert's reward revives the player, or the offer runs out.
    log_.decide(Activity::Wait, &watch->object(), watchIt ? "for the revive" : "for the fail");
    return true;
  }
  levelEnd_.continuePressed = press(*watch);
  return true;
}

void Autopilot::finishCompletedLevel(rh::Engine& engine, UIController& hud) {
  if (const rh::Text* cash = hud.CashText.get(); cash && cash->text != levelEnd_.dialogCash) {
    levelEnd_.dialogCash = cash->text;
    log_.note("the dialog shows cash " + levelEnd_.dialogCash);
  }
  rh::SceneObject& dialog = *hud.levelCompleteDialog;
  const double now = engine.time().realTime;
  using Double = LevelEnd::Double;
  if (plan_.doubleReward && levelEnd_.doubleStep == Double::Untried) {
    if (pressButtonIn(dialog, kDoubleRewardOperation, true)) {
      levelEnd_.doubleStep = Double::Tapped;
      levelEnd_.doubleTappedAt = now;
    }
    return;
  }
  if (levelEnd_.doubleStep == Double::Tapped) {
    if (now - std::max(levelEnd_.doubleTappedAt, dialogs_.lastAdvertAt()) < kRewardPatience) {
      log_.decide(Activity::Wait, nullptr, "for the double reward");
      return;
    }
    levelEnd_.doubleStep = Double::Done;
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
    if (!levelEnd_.left) log_.decide(Activity::Wait, nullptr, done + "; home");
    levelEnd_.left = pressButtonIn(dialog, kHomeOperation, true);
    return;
  }
  levelEnd_.left = pressButtonIn(dialog, kNextLevelOperation, true);
}

}  // namespace game
