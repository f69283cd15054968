// Finding the ad service: each engine finds its own, whatever another engine stored.

#include <gtest/gtest.h>

#include "ads/ads_manager.h"
#include "platform/engine/engine.h"
#include "platform/log/log.h"

namespace game {
namespace {

TEST(AdsManagerInstance, EachEngineFindsItsOwnAndAnEngineWithoutOneFindsNone) {
  rh::ScopedLogCapture log;
  // The stored instance is static and shared by the whole test process, so an earlier test's value
  // must not decide the result.
  AdsManager::instance = nullptr;
  rh::Engine first;
  rh::Engine second;
  rh::Engine without;
  AdsManager* inFirst = first.createObject("Ads").addComponent<AdsManager>();
  AdsManager* inSecond = second.createObject("Ads").addComponent<AdsManager>();

  EXPECT_EQ(AdsManager::Instance(first), inFirst);
  EXPECT_EQ(AdsManager::Instance(second), inSecond) << "not the one the first engine stored";
  EXPECT_EQ(AdsManager::Instance(first), inFirst);
  EXPECT_EQ(AdsManager::Instance(without), nullptr);
  // The last successful lookup was for the first engine, and the failed one after it must not
  // overwrite or clear what was stored.
  EXPECT_EQ(AdsManager::instance.get(), inFirst)
      << "an engine without one leaves the stored instance to its own engine";
  // The static outlives the engines declared here, so it is cleared before they go.
  AdsManager::instance = nullptr;
}

}  // namespace
}  // namespace game
