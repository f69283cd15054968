#pragma once
// A ladder: a trigger volume that, while the player controller's object is inside, sets its
// `climbladder`, the ladder's facing (`ladderforward`, the way the climber faces: this object's
// forward), `climbdirection` (this object's up) and `ladderposition`, the point of the ladder's
// line (through this object's position, along its up) at the player's height, so the pull only
// holds the player onto the ladder and never up or down it. Leaving clears `climbladder`.

#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/handle.h"

namespace game {

class playercontroller;

class LadderVolume : public rh::Component {
 public:
  float standOff = 0.45f;  // metres in front of the rungs where the player is held

  static void describe(rh::FieldTable<LadderVolume>& f) {
    f.field("standOff", &LadderVolume::standOff);
  }

  bool occupied() const { return static_cast<bool>(climber_); }

  void onTriggerEnter(rh::Collider& other) override;
  void onTriggerExit(rh::Collider& other) override;
  void onFrame() override;
  void onDisabled() override;

 private:
  void place(playercontroller& pc) const;
  rh::Ref<playercontroller> climber_;
};

}  // namespace game
