// What the player is told when a rewarded advert was closed early or could not be shown.

#include "ads/reward_failed_notice.h"

#include <string>

#include "platform/engine/engine.h"
#include "platform/log/log.h"
#include "ui/generic_popup.h"

namespace game {

void showRewardFailedNotice(const std::string& _rewardType, int /*_reward*/, bool UserClosedAd) {
  // Only the silent cash reward has a notice; the other kinds' screens speak for themselves.
  if (_rewardType == "cash") {
    if (GenericPopup* popup = GenericPopup::instance.get()) {
      popup->ShowPopup(
          "popup", "Oops",
          UserClosedAd ? "Watch complete Ad To Get Reward" : "Ads Not Avaiable Try Agiain Later",
          false);
    } else {
      rh::Log::warning("RewardedAdFailedShow: no shared popup to tell the player");
    }
  }
  if (rh::Engine* engine = rh::Engine::current()) {
    engine->setTimeScale(1.0f);
  } else {
    rh::Log::error("RewardedAdFailedShow: no engine; the time scale is not reset");
  }
}

}  // namespace game
