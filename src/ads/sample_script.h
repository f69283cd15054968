#pragma once
// The ad test panel: buttons of the ad test scene that try the ad service's interstitial and
// rewarded adverts, a scene switch with an interstitial on the way, and the rating prompt.

#include <string>

#include "platform/engine/component.h"
#include "platform/engine/fields.h"

namespace game {

class SampleScript : public rh::Component {
 public:
  SampleScript();
  static void describe(rh::FieldTable<SampleScript>&) {}

  // Logs when the scene came up, in seconds since the game started.
  void onFirstFrame() override;

  // Bound to the panel's buttons.
  void OnInterstitial();  // an interstitial at once, when one is loaded
  void OnRewarded();      // a rewarded advert of the empty kind: it grants nothing
  void OnSceneSwitch(const std::string& SceneName);
  void OnRateUs();
};

}  // namespace game
