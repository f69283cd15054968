/*
 * Answers the yes and no buttons of three small dialogs, each switching off its own object to
 * close.
 */
#include "frontend/small_dialogs.h"

#include "ads/ads_manager.h"
#include "platform/engine/scene_object.h"

namespace game {

// The parameter has no name because the answer does not depend on it.
bool isPackageInstalled(std::string_view) {
  return false;
}

PrivacyPolicy::PrivacyPolicy() {
  defineOperation("btnYes", &PrivacyPolicy::btnYes);
  defineOperation("btnNo", &PrivacyPolicy::btnNo);
}

void PrivacyPolicy::btnYes() {
  // Without an ad service the dialog stays up; btnNo has no such condition and still closes it.
  if (AdsManager::Instance(engine())) object().setActive(false);
}

void PrivacyPolicy::btnNo() {
  object().setActive(false);
}

_MoreGames::_MoreGames() {
  defineOperation("btnYes", &_MoreGames::btnYes);
  defineOperation("btnNo", &_MoreGames::btnNo);
}

void _MoreGames::btnYes() {
  AdsManager::Instance(engine());  // no address belongs to this button
}

void _MoreGames::btnNo() {
  object().setActive(false);
}

facebook::facebook() {
  defineOperation("btnYes", &facebook::btnYes);
  defineOperation("btnNo", &facebook::btnNo);
}

void facebook::btnYes() {
  AdsManager::Instance(engine());  // no address belongs to this button
}

void facebook::btnNo() {
  object().setActive(false);
}

}  // namespace game
