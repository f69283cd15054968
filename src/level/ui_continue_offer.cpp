// The continue offer: when a hit leaves the player below 3 hit points, a rewarded advert can buy
// one revive per level. A ten-second countdown runs meanwhile; declining or letting it run out
// starts the fail cut-scene. Also the waits that follow a revive and a sprint boost.

#include <string>

#include "ads/ads_manager.h"
#include "level/ui_controller.h"
#include "platform/character/player_character.h"
#include "platform/character/walker.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/log/log.h"
#include "platform/ui/text.h"
#include "ui/generic_popup.h"

namespace game {
namespace {

constexpr std::string_view kPopupName = "popup";
constexpr std::string_view kNoAdHeading = "Network Error";
constexpr std::string_view kNoContinueAdText = "Ad not available, try again later.";

void show(const rh::ObjectRef& object, bool active) {
  if (rh::SceneObject* o = object.get()) o->setActive(active);
}

}  // namespace

rh::PlayerCharacter* UIController::playerCharacter() const {
  if (rh::PlayerCharacter* p = player.get()) return p;
  return engine().findComponent<rh::PlayerCharacter>();
}

void UIController::onPlayerBelowThree(rh::PlayerCharacter& hitPlayer) {
  AdsManager* ads = AdsManager::Instance(engine());
  if (ads && ads->IsRewardedAd() && !ContinueTimerBool && !IsContinued) {
    ContinueTimer();
    OffPoliceModel();
    return;
  }
  if (ads) ads->ShowAds(false);
  hitPlayer.die();  // the level controller hears of it and ends the level
  OffPoliceModel();
}

void UIController::ContinueTimer() {
  startSequence(continueCountdown());
}

rh::Sequence UIController::continueCountdown() {
  rh::Log::info("ContinueCoroutine");
  neighborAttackFalse();
  if (rh::PlayerCharacter* p = playerCharacter()) p->invulnerable = true;
  ContinueTimerBool = true;
  show(ContinuePopUp, true);
  show(cfpPanel, false);
  int i = kContinueCountdownFrom;
  // Continuing or declining clears ContinueTimerBool, which ends the loop.
  while (i >= 1 && ContinueTimerBool) {
    co_await rh::wait(1.0);
    i -= 1;
    if (rh::Text* t = ContinueTimerText.get()) t->text = std::to_string(i);
  }
  if (ContinueTimerBool) {  // ran out
    show(ContinuePopUp, false);
    startFailCutscene();
  }
}

void UIController::OnContinue() {
  AdsManager* ads = AdsManager::Instance(engine());
  if (!ads || !ads->IsRewardedAd()) {
    // The countdown keeps running.
    if (GenericPopup* popup = GenericPopup::instance.get()) {
      popup->ShowPopup(kPopupName, kNoAdHeading, kNoContinueAdText, false);
    } else {
      rh::Log::warning("UIController: no shared popup to say that no advert is available");
    }
    return;
  }
  // The revive itself comes with the advert's reward.
  ContinueTimerBool = false;
  ads->ShowRewardedAd("continue", 0);
}

void UIController::NoThanks() {
  playClick();
  ContinueTimerBool = false;
  show(ContinuePopUp, false);
  startFailCutscene();
}

void UIController::JustWaitToContinueDamage() {
  startSequence(damageAfterRevive());
}

rh::Sequence UIController::damageAfterRevive() {
  co_await rh::wait(kReviveGraceSeconds);
  neighborAttackTrue();
  if (rh::PlayerCharacter* p = playerCharacter()) p->invulnerable = false;
}

void UIController::SprintRewardTimer() {
  startSequence(sprintReset());
}

// Re-arms itself for as long as the HUD lives.
rh::Sequence UIController::sprintReset() {
  for (;;) {
    co_await rh::wait(kSprintRewardSeconds);
    rh::PlayerCharacter* p = playerCharacter();
    if (rh::Walker* walker = p ? p->walker() : nullptr) walker->sprintSpeed = kNormalSprintSpeed;
  }
}

}  // namespace game
