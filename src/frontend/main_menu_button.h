#pragma once
// Three buttons of the main menu that open the rating, more-games and privacy-policy dialogs.

#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/handle.h"

namespace game {

class MainMenuButton : public rh::Component {
 public:
  rh::ObjectRef popupMoreGame;
  rh::ObjectRef popupPrivcyPolicy;

  MainMenuButton();
  static void describe(rh::FieldTable<MainMenuButton>& f);

  // The rating prompt's own dialog, when the rating component exists.
  void RateusClick();
  void MoreGamesClick();
  void PrivcyPolicyClick();
};

}  // namespace game
