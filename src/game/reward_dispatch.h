#pragma once
// The reward dispatch: the handler behind Constants::RewardedAd, installed at the game's
// start-up (registerGameComponents).

#include <string>

namespace game {

// Grants the reward of a rewarded advert watched to the end, by kind: compared exactly and in
// a fixed order ("Cash" and "cash" are different kinds); any other kind grants nothing.
void dispatchReward(const std::string& _rewardType, int _reward);

}  // namespace game
