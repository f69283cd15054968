// Taps under a full-screen advert through the real executable: the menu's free-cash advert pays
// what it was shown for, whatever the player taps while it plays.

#include <gtest/gtest.h>

#include <string>

#include "level/campaign_run.h"

namespace game {
namespace {

using namespace campaign_run;

class AdvertTapsRun : public CampaignRun {};

// The free-cash advert plays; meanwhile the player taps on through the menu to the shop's
// silver skin and says yes to its advert. Nothing under the advert takes the taps, and the
// watched advert pays what it was shown for: the cash, not a skin.
TEST_F(AdvertTapsRun, TapsUnderTheFreeCashAdvertDoNotChangeItsReward) {
  menuWithAdService();
  returningPlayer(0);
  // The menu's time runs from the start: the first rewarded advert is ready after 15 s.
  const std::string log =
      run(click(5, "IntroCanvas/Intro/PlayButton") +
              click(520, "MenuCanvas/MainMenuPanel/Header/Cash/FreeCashButton") +
              click(530, "DialogCanvas/FreeCashDialog/Panel/YesButton") +
              // The advert runs 5 s (150 frames) from here.
              click(560, "DialogCanvas/FreeCashDialog/Panel/NoButton") +
              click(570, "MenuCanvas/MainMenuPanel/PlayButton") +
              click(610, "GunSelection/Panel/Shop/SkinButtons/SilverSkinButton") +
              click(620, "DialogCanvas/SilverSkinPopup/Panel/YesButton"),
          800, "latency=0,viewer=watch", "Main");
  ASSERT_EQ(countOf(log, "OnRewardedAdDisplayedEvent"), 1) << log;
  ASSERT_EQ(countOf(log, "OnRewardedAdReceivedRewardEvent"), 1) << log;
  // The first taps under the advert were on buttons that are there (the later ones are only
  // there if those went through).
  EXPECT_EQ(log.find("no active object \"DialogCanvas/FreeCashDialog/Panel/NoButton\""),
            std::string::npos);
  EXPECT_EQ(log.find("no active object \"MenuCanvas/MainMenuPanel/PlayButton\""),
            std::string::npos);
  EXPECT_EQ(stored("PlayerTotalCash"), "1000") << log;
  EXPECT_EQ(stored("SilverGun1"), "") << log;
  EXPECT_EQ(log.find("New Skins Unlocked"), std::string::npos) << log;
}

}  // namespace
}  // namespace game
