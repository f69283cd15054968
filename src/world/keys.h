#pragma once
// A door key lying in the house: when the player walks into its trigger it unlocks every door
// record of the house that names this key object and this key's door kind, then disappears.

#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/house/door_state_checker.h"

namespace game {

class Keys : public rh::Component {
 public:
  rh::DoorType doorKeyType = rh::DoorType::Main;

  void onFirstFrame() override;
  void onTriggerEnter(rh::Collider& other) override;

  static void describe(rh::FieldTable<Keys>& f) { f.field("doorKeyType", &Keys::doorKeyType); }
};

}  // namespace game
