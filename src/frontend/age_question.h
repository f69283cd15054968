#pragma once
// The boot scene's age page. On a first run the ad service shows its consent dialog at once;
// the age page lies over it, so the player answers the age first. Confirming hands the answer
// to the ad service and takes the page away: an adult then sees the consent question, while
// for a younger player the service answers consent itself, so its dialog is hidden too.

#include "platform/engine/component.h"
#include "platform/engine/fields.h"

namespace game {

class AgeQuestion : public rh::Component {
 public:
  AgeQuestion();
  static void describe(rh::FieldTable<AgeQuestion>&) {}

  // Bound to the age page's confirm button.
  void Confirm();
};

}  // namespace game
