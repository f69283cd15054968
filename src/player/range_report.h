#pragma once
// The training range's log of what the HUD shows: one line each time the current weapon, the
// ammunition text, the grenade count or (when it drops) the health readout changes:
//   "Range: weapon Kar98", "Range: ammo 5 / 10", "Range: grenades 5", "Range: health 94".
// Scripted runs and the range bot read their results from these lines.

#include <string>

#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/handle.h"
#include "platform/ui/text.h"
#include "platform/weapons/weapon_selector.h"

namespace game {

class RangeReport : public rh::Component {
 public:
  rh::Ref<rh::WeaponSelector> selector;
  rh::Ref<rh::Text> healthText;

  static void describe(rh::FieldTable<RangeReport>& f) {
    f.field("selector", &RangeReport::selector);
    f.field("healthText", &RangeReport::healthText);
  }

  void onFrame() override;

 private:
  std::string weapon_, ammo_, health_;
  int grenades_ = -1;
  float lowestHealth_ = 1e9f;
};

}  // namespace game
