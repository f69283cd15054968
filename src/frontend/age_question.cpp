#include "frontend/age_question.h"

#include "ads/ads_manager.h"
#include "platform/engine/scene_object.h"
#include "platform/log/log.h"

namespace game {

AgeQuestion::AgeQuestion() {
  defineOperation("Confirm", &AgeQuestion::Confirm);
}

void AgeQuestion::Confirm() {
  AdsManager* ads = AdsManager::Instance(engine());
  if (!ads) {
    rh::Log::warning("AgeQuestion: no ad service to take the age");
    return;
  }
  object().setActive(false);
  ads->CheckAge();
  // Below the consent age the service has written "no consent" and moves on by itself.
  if (ads->PlayerAcceptConcent() != AdsManager::kConsentUnanswered) {
    if (rh::SceneObject* consent = ads->adsConsentPopup.get()) consent->setActive(false);
  }
}

}  // namespace game
