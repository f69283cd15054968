/*
 * Turns the dialog's pages by switching scene objects on and off, skipping a page whose reference
 * is empty. The reward page is only ever hidden here.
 */
#include "ui/free_cash.h"

#include "platform/engine/scene_object.h"

namespace game {
namespace {

void show(const rh::ObjectRef& page, bool shown) {
  if (rh::SceneObject* o = page.get()) o->setActive(shown);
}

}  // namespace

FreeCash::FreeCash() {
  defineOperation("btnViewAdd", &FreeCash::btnViewAdd);
  defineOperation("btnClosePopup", &FreeCash::btnClosePopup);
}

void FreeCash::describe(rh::FieldTable<FreeCash>& f) {
  f.field("popupViewAddsConfirmation", &FreeCash::popupViewAddsConfirmation);
  f.field("popupRewardNotAvailble", &FreeCash::popupRewardNotAvailble);
  f.field("popupGetReward", &FreeCash::popupGetReward);
}

// Resets the pages on each enable, so whichever page was showing at the last close does not come
// back.
void FreeCash::onEnabled() {
  show(popupViewAddsConfirmation, true);
  show(popupRewardNotAvailble, false);
  show(popupGetReward, false);
}

void FreeCash::btnViewAdd() {
  show(popupRewardNotAvailble, true);
  show(popupViewAddsConfirmation, false);
}

void FreeCash::btnClosePopup() {
  object().setActive(false);
}

}  // namespace game
