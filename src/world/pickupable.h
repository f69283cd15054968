#pragma once
// Impact sounds for a loose object of the house: after a 2 s warm-up (so objects settling at
// the start of a level stay quiet) every contact plays one of the house's drop sounds at the
// object's position.

#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/handle.h"
#include "platform/engine/sequence.h"
#include "platform/house/house.h"

namespace game {

class Pickupable : public rh::Component {
 public:
  static constexpr float kWarmUpSeconds = 2.0f;
  // The last entries of the house's list are never played on impact.
  static constexpr int kReservedDropSounds = 2;

  rh::Ref<rh::House> bh;  // found on the first frame
  bool warmUp = false;

  static void describe(rh::FieldTable<Pickupable>& f);

  void onFirstFrame() override;
  void onContactBegin(const rh::Contact& contact) override;

 private:
  rh::Sequence warmUpSequence();

  bool warnedShortList_ = false;
};

}  // namespace game
