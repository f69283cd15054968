/*
 * Fills the exit dialog's label with a randomly picked line when the dialog is enabled, and
 * answers its two buttons through operations registered by name in the constructor. One button
 * quits the engine, the other deactivates the dialog's own object.
 */
#include "ui/popup_exit.h"

#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/math/random.h"
#include "platform/ui/text.h"

namespace game {

popupExit::popupExit() {
  defineOperation("btnYes", &popupExit::btnYes);
  defineOperation("btnNo", &popupExit::btnNo);
}

void popupExit::describe(rh::FieldTable<popupExit>& f) {
  f.field("descritions", &popupExit::descritions);
  f.field("showRandomDescriptions", &popupExit::showRandomDescriptions);
  f.field("descriptionText", &popupExit::descriptionText);
}

void popupExit::onEnabled() {
  if (!showRandomDescriptions || descritions.empty()) return;
  rh::Text* text = descriptionText.get();
  if (!text) return;
  // The upper bound is excluded, so three descriptions give 0, 1 or 2; the check for an empty list
  // above guarantees at least one choice.
  const int pick = rh::Random::global().rangeIntExclusive(0, static_cast<int>(descritions.size()));
  text->text = descritions[static_cast<size_t>(pick)];
}

void popupExit::btnYes() {
  engine().quit();
}

void popupExit::btnNo() {
  object().setActive(false);
}

}  // namespace game
