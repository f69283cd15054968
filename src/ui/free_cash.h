#pragma once
// The free-cash dialog's three pages: it always opens on the confirmation page; "view advert"
// turns to the reward-not-available page (the menu itself offers the rewarded advert), and the
// close button hides the whole dialog.

#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/handle.h"

namespace game {

class FreeCash : public rh::Component {
 public:
  rh::ObjectRef popupViewAddsConfirmation;
  rh::ObjectRef popupRewardNotAvailble;
  rh::ObjectRef popupGetReward;

  FreeCash();
  static void describe(rh::FieldTable<FreeCash>& f);

  void onEnabled() override;

  void btnViewAdd();
  void btnClosePopup();
};

}  // namespace game
