#pragma once
// Who grants a rewarded advert's reward, and who tells the player when it gave nothing. Those
// reach screens of the layers above (the in-level HUD, the menus, the shared popup), so the state
// layer only forwards: Constants::RewardedAd and Constants::RewardedAdFailedShow run the
// handlers the game installs at start-up (registerGameComponents).

#include <string>

namespace game {

struct RewardHandlers {
  void (*rewarded)(const std::string& rewardType, int reward) = nullptr;
  void (*failedShow)(const std::string& rewardType, int reward, bool userClosedAd) = nullptr;
};

// Replaces both handlers; an unset one makes its call log an error and do nothing.
void installRewardHandlers(const RewardHandlers& handlers);

}  // namespace game
