// The notice after a rewarded advert that gave nothing: only the "cash" kind gets a popup (its
// text tells a closed advert from a missing one); every kind sets the time scale back to 1.

#include <gtest/gtest.h>

#include "reward_test_support.h"
#include "state/constants.h"

namespace game::reward_test {
namespace {

class RewardFailedNotice : public RewardTest {};

TEST_F(RewardFailedNotice, OnlyCashGetsAPopupAndEveryKindResumesTheGame) {
  const struct {
    const char* kind;
    bool userClosedAd;
    const char* text;  // null: no popup
  } cases[] = {
      {"cash", true, "Watch complete Ad To Get Reward"},
      {"cash", false, "Ads Not Avaiable Try Agiain Later"},
      {"Cash", true, nullptr},
      {"continue", false, nullptr},
      {"", true, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + (c.userClosedAd ? " closed" : " not available"));
    engine.findIncludingInactive("Panel")->setActive(false);
    engine.setTimeScale(0.0f);
    const int before = cash();

    Constants::RewardedAdFailedShow(c.kind, 1000, c.userClosedAd);

    EXPECT_FLOAT_EQ(engine.timeScale(), 1.0f);
    EXPECT_EQ(cash(), before);
    EXPECT_EQ(popupShown(), c.text != nullptr);
    if (c.text) {
      EXPECT_EQ(popupHeading(), "Oops");
      EXPECT_EQ(popupText(), c.text);
    }
  }
}

TEST_F(RewardFailedNotice, WithoutThePopupItWarnsAndStillResumes) {
  engine.destroy(*engine.find("Popups"));
  engine.frame(kStep);
  engine.setTimeScale(0.0f);
  Constants::RewardedAdFailedShow("cash", 0, true);
  EXPECT_FLOAT_EQ(engine.timeScale(), 1.0f);
  EXPECT_TRUE(log->contains("RewardedAdFailedShow: no shared popup to tell the player"));
}

}  // namespace
}  // namespace game::reward_test
