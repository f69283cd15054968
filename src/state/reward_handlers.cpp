/*
 * Holds one process-wide pair of handler pointers, which the two Constants calls look up each time
 * they run. A call made before installRewardHandlers finds null, logs an error and returns; it is
 * not kept for later.
 */
#include "state/reward_handlers.h"

#include "platform/log/log.h"
#include "state/constants.h"

namespace game {
namespace {

// Built on first use, so it is ready however early a handler is installed.
RewardHandlers& installed() {
  static RewardHandlers handlers;
  return handlers;
}

}  // namespace

void installRewardHandlers(const RewardHandlers& handlers) {
  installed() = handlers;
}

void Constants::RewardedAd(const std::string& _rewardType, int _reward) {
  if (auto* rewarded = installed().rewarded) {
    rewarded(_rewardType, _reward);
  } else {
    rh::Log::error("RewardedAd: no reward handler installed; \"" + _rewardType +
                   "\" grants nothing");
  }
}

void Constants::RewardedAdFailedShow(const std::string& _rewardType, int _reward,
                                     bool UserClosedAd) {
  if (auto* failedShow = installed().failedShow) {
    failedShow(_rewardType, _reward, UserClosedAd);
  } else {
    rh::Log::error("RewardedAdFailedShow: no handler installed for \"" + _rewardType + "\"");
  }
}

}  // namespace game
