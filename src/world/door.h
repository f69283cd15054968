#pragma once
// A house door that opens and closes when the player taps at a door nearby: with "Fire1" pressed
// this frame and the player within 2 units, a ray from the main camera through the pointer (the
// view's centre when no pointer is down) that hits anything tagged "Door" plays "DoorClose" if
// the door is open, else "DoorOpen", on the door's clip player, and flips `opened`.

#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/handle.h"

namespace game {

class Door : public rh::Component {
 public:
  static constexpr float kReach = 2.0f;

  rh::ObjectRef player;   // the object tagged "Player", found on the first frame
  float distance = 0.0f;  // the player's distance this frame
  bool opened = false;
  // The house's door kind this door is (0-8), or -1 for a door without a lock. A locked kind
  // stays shut until its key has been picked up.
  int doorKind = -1;

  void onFirstFrame() override;
  void onFrame() override;

  // Whether the house keeps this door shut (its kind is locked and the key not picked up).
  bool lockedByHouse() const;

  static void describe(rh::FieldTable<Door>& f);

 private:
  void toggle();
};

}  // namespace game
