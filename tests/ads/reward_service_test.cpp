// A rewarded advert watched to the end through the ad service reaches the reward dispatch: the
// service's reward hook is the dispatch unless a test replaces it.

#include <gtest/gtest.h>

#include "ads_test_support.h"
#include "state/prefs_manager.h"

namespace game::ads_test {
namespace {

TEST(RewardService, AWatchedAdvertIsGrantedByTheDispatch) {
  rh::registerGameComponents();
  rh::ScopedLogCapture log;
  TempScenes scenes;
  scenes.writeScene("LoadNextScene", kPlainScene);
  AdsManager::instance = nullptr;
  FreshBoot boot(scenes, 1, BootOptions::instantNetwork());
  ASSERT_NE(boot.service, nullptr);
  boot.engine.runFrames(200, kStep);  // initialised, moved on, the first rewarded advert filled
  ASSERT_TRUE(boot.service->IsRewardedAd());

  const int before = PrefsManager::getTotalCash();
  ASSERT_TRUE(boot.service->ShowRewardedAd("Cash", 1000));
  boot.engine.runFrames(60, kStep);  // watched to the end

  EXPECT_EQ(PrefsManager::getTotalCash(), before + 1000);
  EXPECT_EQ(boot.find("Description").getComponent<rh::Text>()->text, "1000 cash has been added");
  boot.engine.runFrames(60, kStep);
  EXPECT_EQ(PrefsManager::getTotalCash(), before + 1000) << "paid once";
  AdsManager::instance = nullptr;
}

}  // namespace
}  // namespace game::ads_test
