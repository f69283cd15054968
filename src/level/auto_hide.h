#pragma once
// `AutoHide`: switches its own object off `seconds` of game time after the object was switched
// on (the HUD's head-shot effect, which the HUD only ever switches on). Switching the object on
// again after it has hidden starts a new count; while the game is paused the count stands still.

#include "platform/engine/component.h"
#include "platform/engine/fields.h"

namespace game {

class AutoHide : public rh::Component {
 public:
  static constexpr float kDefaultSeconds = 1.0f;

  float seconds = kDefaultSeconds;  // set in the scene

  static void describe(rh::FieldTable<AutoHide>& f) { f.field("seconds", &AutoHide::seconds); }

  void onEnabled() override;
  void onFrame() override;

  float shownFor() const { return shownFor_; }

 private:
  float shownFor_ = 0.0f;
};

}  // namespace game
