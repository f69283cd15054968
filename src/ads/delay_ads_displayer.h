#pragma once
// The short count-down shown before a full-screen advert: a panel counting the seconds down
// ("3", "2", "1", "0"), then the advert. It survives scene loads once created, and while it
// exists the ad service's ShowAds(true) counts down through it.

#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/handle.h"
#include "platform/engine/sequence.h"

namespace rh {
class Text;
}  // namespace rh

namespace game {

class DelayAdsDisplayer : public rh::Component {
 public:
  enum class AdType { interstitial = 0, openApp = 1 };

  static constexpr double kTickSeconds = 1.0;  // each number stays this long (game time)

  // The live displayer: the one created last.
  inline static rh::Ref<DelayAdsDisplayer> instance;

  // Set in the scene.
  rh::ObjectRef popup;  // the count-down panel
  rh::Ref<rh::Text> counterText;

  float counter = 0;  // seconds left; shared by every running count-down

  static void describe(rh::FieldTable<DelayAdsDisplayer>& f);

  void onCreated() override;
  void onDestroyed() override;

  // Counts down from `Delay` in whole seconds and then shows the advert of `adType`, without
  // asking again whether one is ready. A second call during a count-down runs a second one
  // alongside the first, both stepping the same counter.
  void ShowDelayAd(AdType adType, float Delay);

 private:
  rh::Sequence countDown(AdType adType, float Delay);
  void showAdvert(AdType adType);
};

}  // namespace game
