/*
 * Gates the front end's interstitials: no ad service or a non-zero stored flag means none is asked
 * for.
 */
#include "frontend/menu_adverts.h"

#include "ads/ads_manager.h"
#include "platform/engine/engine.h"
#include "platform/store/key_value_store.h"

namespace game {

bool showFrontEndInterstitial(rh::Engine& engine) {
  AdsManager* ads = AdsManager::Instance(engine);
  if (!ads || engine.store().getInt(kIsFirstTimeKey, 0) != 0) return false;
  ads->ShowAds(false);
  return true;
}

}  // namespace game
