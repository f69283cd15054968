// The object that ends the opening cut-scene: when it is switched on, the HUD comes back with
// the start-of-level dialog, frozen, and the banner advert is requested.

#include "world/controls_on.h"

#include <gtest/gtest.h>

#include <optional>

#include "ads/ads_manager.h"
#include "level/level_test_support.h"
#include "platform/adsdk/ad_network.h"

namespace game {
namespace {

constexpr const char* kBannerUnit = "banner-unit";

class ControlsOnTest : public level_test::CampaignTest {
 protected:
  // The cut-scene's last object, still off, as the scene holds it.
  rh::SceneObject& cutSceneEnd() {
    rh::SceneObject& o = engine.createObject("CutSceneEnd");
    o.setActive(false);
    o.addComponent<ControlsOn>();
    return o;
  }

  // An ad service that has its answers already, as after the boot scene.
  AdsManager& adService() {
    store().setInt(AdsManager::kConsentKey, 1);
    rh::SceneObject& o = engine.createObject("Ads");
    o.setActive(false);
    auto* ads = o.addComponent<AdsManager>();
    ads->PrivacyPolicyLink = "https://example.invalid/ad-privacy";
    ads->bannerAdUnitId = kBannerUnit;
    o.setActive(true);
    return *ads;
  }

  std::optional<rh::BannerView> banner() { return rh::AdNetwork::of(engine).banner(kBannerUnit); }
};

TEST_F(ControlsOnTest, BringsBackTheHudWithTheStartDialogFrozen) {
  load();  // a fresh store: the opening cut-scene plays and the HUD is hidden
  rh::SceneObject& end = cutSceneEnd();
  engine.frame(level_test::kStep);
  ASSERT_FALSE(isOn("CfpPanel"));
  ASSERT_FALSE(isOn("StartDialog"));
  ASSERT_EQ(engine.timeScale(), 1.0f);

  end.setActive(true);
  engine.frame(level_test::kStep);
  EXPECT_TRUE(isOn("CfpPanel"));
  EXPECT_TRUE(isOn("TopBar"));
  EXPECT_TRUE(isOn("StartDialog"));
  EXPECT_EQ(textOf("StartText"), "Smash the kitchen");
  EXPECT_EQ(engine.timeScale(), 0.0f);
  EXPECT_FALSE(banner().has_value()) << "no ad service in this scene, no banner";
  EXPECT_FALSE(log->containsSubstring("ControlsOn"));
}

// The banner the menus showed is hidden for the opening cut-scene and comes back after it.
TEST_F(ControlsOnTest, RequestsTheBannerFromTheAdService) {
  AdsManager& ads = adService();
  ads.RequestBannerAd();
  load();
  ASSERT_EQ(AdsManager::Instance(), &ads) << "the service survives the scene load";
  rh::SceneObject& end = cutSceneEnd();
  engine.frame(level_test::kStep);
  ASSERT_TRUE(banner().has_value());
  EXPECT_FALSE(banner()->visible) << "the cut-scene plays without the banner";

  end.setActive(true);
  engine.frame(level_test::kStep);
  ASSERT_TRUE(banner().has_value());
  EXPECT_TRUE(banner()->visible);
  EXPECT_TRUE(isOn("StartDialog"));
}

TEST_F(ControlsOnTest, WithoutAHudOnlyTheBannerIsRequested) {
  adService();
  rh::SceneObject& end = cutSceneEnd();
  end.setActive(true);
  engine.frame(level_test::kStep);
  EXPECT_TRUE(log->containsSubstring("ControlsOn: no in-level HUD"));
  ASSERT_TRUE(banner().has_value());
  EXPECT_TRUE(banner()->visible);
}

}  // namespace
}  // namespace game
