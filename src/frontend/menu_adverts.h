#pragma once
// The adverts the front end shows on its way between screens.

namespace rh {
class Engine;
}  // namespace rh

namespace game {

// "IsFirstTime": while it reads anything but 0, the front end shows no interstitials.
inline constexpr const char* kIsFirstTimeKey = "IsFirstTime";

// An interstitial without the count-down popup, if the ad service exists and "IsFirstTime"
// reads 0. True when the service was asked to show one.
bool showFrontEndInterstitial(rh::Engine& engine);

}  // namespace game
