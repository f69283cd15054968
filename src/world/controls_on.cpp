#include "world/controls_on.h"

#include "ads/ads_manager.h"
#include "platform/log/log.h"
#include "world/prop_reports.h"

namespace game {

void ControlsOn::onFirstFrame() {
  if (!reportControlsOn()) {
    rh::Log::warning("ControlsOn: no in-level HUD (UIController) to show");
  }
  // A scene started without the boot scene has no ad service; it simply shows no banner.
  if (AdsManager* ads = AdsManager::Instance(engine())) ads->RequestBannerAd();
}

}  // namespace game
