#pragma once
// What the player is told when a rewarded advert was closed early or could not be shown: the
// handler behind Constants::RewardedAdFailedShow, installed at the game's start-up.

#include <string>

namespace game {

// A popup for the "cash" kind only (its text tells a closed advert from a missing one); every
// kind sets the time scale back to 1.
void showRewardFailedNotice(const std::string& _rewardType, int _reward, bool UserClosedAd);

}  // namespace game
