/*
 * Registers three named operations, each of which activates one dialog and silently does nothing
 * when that dialog is missing.
 */
#include "frontend/main_menu_button.h"

#include "platform/engine/scene_object.h"
#include "platform/log/log.h"
#include "ui/rate_us_popup.h"

namespace game {

// Callers find the operations by these strings, so a changed spelling has to be changed on their
// side too.
MainMenuButton::MainMenuButton() {
  defineOperation("RateusClick", &MainMenuButton::RateusClick);
  defineOperation("MoreGamesClick", &MainMenuButton::MoreGamesClick);
  defineOperation("PrivcyPolicyClick", &MainMenuButton::PrivcyPolicyClick);
}

void MainMenuButton::describe(rh::FieldTable<MainMenuButton>& f) {
  f.field("popupMoreGame", &MainMenuButton::popupMoreGame);
  f.field("popupPrivcyPolicy", &MainMenuButton::popupPrivcyPolicy);
}

void MainMenuButton::RateusClick() {
  // Looked up at each click, so the rating component may appear after this one.
  const RateUS_Popup* rating = RateUS_Popup::instance.get();
  if (!rating) return;
  if (rh::SceneObject* dialog = rating->popUp.get()) dialog->setActive(true);
}

void MainMenuButton::MoreGamesClick() {
  if (rh::SceneObject* dialog = popupMoreGame.get()) dialog->setActive(true);
}

void MainMenuButton::PrivcyPolicyClick() {
  if (rh::SceneObject* dialog = popupPrivcyPolicy.get()) dialog->setActive(true);
}

}  // namespace game
