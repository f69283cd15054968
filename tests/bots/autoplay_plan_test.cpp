// Reading the bots' plan: every key, the defaults, and the texts that are refused.

#include "bots/autoplay_plan.h"

#include <gtest/gtest.h>

#include <string>

#include "bots/game_limits.h"

namespace game {
namespace {

using Plan = AutoplayPlan;

// An empty return value means the text was accepted, since the parser returns its error line. The
// two literals join into one text, and the spaces around "road=openworld" must be trimmed for it
// to be read. No gun is given here because a gun is refused together with road=openworld.
TEST(AutoplayPlanTest, ReadsEveryKey) {
  Plan plan;
  ASSERT_EQ(parseAutoplayPlan(" road=openworld , freecash=1,double=1,continue=decline,levels=3,"
                              "then=home,unlockad=never,unlocks=5,rate=4,adverts=close",
                              plan),
            "");
  EXPECT_EQ(plan.road, Plan::Road::OpenWorld);
  EXPECT_TRUE(plan.freeCash);
  EXPECT_TRUE(plan.doubleReward);
  EXPECT_EQ(plan.continueOffer, Plan::ContinueOffer::Decline);
  EXPECT_EQ(plan.levels, 3);
  EXPECT_EQ(plan.then, Plan::AfterLevels::Home);
  // The word "never" lands in the same field as the counts, as the marker kNever, so a plain 0 has
  // to keep its own meaning.
  EXPECT_EQ(plan.unlocksBeforeAdvert, Plan::kNever);
  EXPECT_EQ(plan.unlocks, 5);
  EXPECT_EQ(plan.rating, 4);
  EXPECT_EQ(plan.adverts, Plan::Adverts::Close);

  // A second plan on the campaign road covers the gun key, and checks that zero is taken as a
  // value for both gun and unlockad.
  Plan campaign;
  ASSERT_EQ(parseAutoplayPlan("gun=0,unlockad=0", campaign), "");
  EXPECT_EQ(campaign.gun, 0);  // gun 0 is a real gun, not "keep the stored one"
  EXPECT_EQ(campaign.unlocksBeforeAdvert, 0);
}

TEST(AutoplayPlanTest, KeysNotGivenKeepTheDefaultRoad) {
  Plan plan;
  // An empty text is refused, so one key has to be given to see the defaults; double is the one
  // left out of the checks below.
  ASSERT_EQ(parseAutoplayPlan("double=1", plan), "");
  EXPECT_EQ(plan.road, Plan::Road::Campaign);
  EXPECT_EQ(plan.gun, -1);
  EXPECT_FALSE(plan.freeCash);
  EXPECT_EQ(plan.continueOffer, Plan::ContinueOffer::Watch);
  // Zero stands for "no count given". A text cannot produce it, because levels=0 is refused.
  EXPECT_EQ(plan.levels, 0);
  EXPECT_EQ(plan.then, Plan::AfterLevels::Next);
  EXPECT_EQ(plan.unlocksBeforeAdvert, Plan::kDefaultUnlocksBeforeAdvert);
  EXPECT_EQ(plan.unlocks, 0);
  EXPECT_EQ(plan.rating, 0);  // LATER to the rating prompt
  EXPECT_EQ(plan.adverts, Plan::Adverts::Watch);
}

// The default of "then" depends on levels: Next without a count, Stop with one. An explicit "then"
// wins over both.
TEST(AutoplayPlanTest, ACountOfLevelsAloneStopsThere) {
  struct Case {
    const char* text;
    Plan::AfterLevels then;
  };
  // The last case names "then" before levels. Since then=stop is refused without a count, that
  // check can only be made once the whole text has been read.
  for (const Case& c : {Case{"levels=1", Plan::AfterLevels::Stop},
                        Case{"levels=2,then=next", Plan::AfterLevels::Next},
                        Case{"then=next", Plan::AfterLevels::Next},
                        Case{"then=stop,levels=2", Plan::AfterLevels::Stop}}) {
    Plan plan;
    ASSERT_EQ(parseAutoplayPlan(c.text, plan), "") << c.text;
    EXPECT_EQ(plan.then, c.then) << c.text;
  }
}

TEST(AutoplayPlanTest, RefusesBadTextsWithALineNamingTheFaultAndLeavesThePlanAlone) {
  struct Case {
    const char* text;
    const char* error;  // a part of the error line
  };
  for (const Case& c : {
           // Keys are case-sensitive, a trailing comma counts as an empty pair, and a number must
           // use up its whole value, so 2x fails. Counts have an upper bound too: 99999 is
           // refused, while the last test gets 500 accepted.
           Case{"", "plan settings are empty"},
           Case{"gun", "plan setting \"gun\" is not key=value"},
           Case{"=2", "is not key=value"},
           Case{"speed=2", "unknown plan key \"speed\" (the keys are road, gun,"},
           Case{"Gun=2", "unknown plan key \"Gun\""},
           Case{"road=sea", "plan key \"road\": \"sea\" is not campaign or openworld"},
           Case{"gun=-1", "plan key \"gun\": \"-1\" is not a gun number"},
           Case{"gun=two", "\"two\" is not a gun number"},
           Case{"gun=2x", "\"2x\" is not a gun number"},
           Case{"freecash=yes", "plan key \"freecash\": \"yes\" is not 0 or 1"},
           Case{"double=2", "plan key \"double\": \"2\" is not 0 or 1"},
           Case{"continue=maybe", "is not watch or decline"},
           Case{"levels=0", "plan key \"levels\": \"0\" is not a count of 1 or more"},
           Case{"levels=99999", "is not a count of 1 or more"},
           Case{"then=home", "plan key \"then\": home needs levels=N"},
           Case{"then=stop", "stop needs levels=N"},
           Case{"then=later,levels=1", "is not next, home or stop"},
           Case{"unlockad=soon", "is not a count of 0 or more, or never"},
           Case{"unlocks=0", "plan key \"unlocks\": \"0\" is not a count of 1 or more"},
           Case{"road=openworld,gun=2", "the open-world road does not pass the gun selection"},
           Case{"gun=2,gun=3", "plan key \"gun\" is given twice"},
           Case{"double=1,", "is not key=value"},
           Case{"rate=0", "plan key \"rate\": \"0\" is not later or a star count from 1 to 5"},
           Case{"rate=6", "is not later or a star count from 1 to 5"},
           Case{"rate=never", "is not later or a star count"},
           Case{"adverts=skip", "plan key \"adverts\": \"skip\" is not watch or close"},
       }) {
    Plan plan;
    plan.gun = 7;  // a mark: a refused text must change nothing
    const std::string error = parseAutoplayPlan(c.text, plan);
    EXPECT_NE(error.find(c.error), std::string::npos) << c.text << " -> " << error;
    // In "gun=2,gun=3" the first pair is good, yet gun must still be 7, so nothing may reach the
    // caller's plan before the whole text has passed. The road check below does the same for
    // "road=openworld,gun=2".
    EXPECT_EQ(plan.gun, 7) << c.text;
    EXPECT_EQ(plan.road, Plan::Road::Campaign) << c.text;
  }
}

TEST(AutoplayPlanTest, TheLogLineSpellsOutEveryKey) {
  Plan plan;
  ASSERT_EQ(parseAutoplayPlan("gun=2,double=1,levels=2,then=home", plan), "");
  // The whole line is compared, so key order matters. Keys not given show their defaults: unlockad
  // prints 2, while the zeros in unlocks and rating print as "all" and "later".
  EXPECT_EQ(describePlan(plan),
            "road=campaign,gun=2,freecash=0,double=1,continue=watch,levels=2,then=home,"
            "unlockad=2,unlocks=all,rate=later,adverts=watch");
}

// A plan may only name what the game holds: guns of the shop, levels the campaign has left from
// the saved one, weapons the open world hands out.
TEST(AutoplayPlanFits, RefusesGunsLevelsAndCountsTheGameDoesNotHave) {
  GameLimits limits;
  // Guns are a list of ids rather than a count, so the refusal can name the ones that exist.
  limits.guns = std::vector<int>{0, 1, 2, 3, 4, 5};
  limits.levels = 12;
  limits.unlocks = 8;
  struct Case {
    const char* text;
    // Counted from zero: 10 means the player is at level 11, which leaves 12 - 10 = 2 levels. So
    // levels=2 fits and levels=3 does not, and at 12 even levels=1 is too many.
    int currentLevel;
    const char* error;  // a part of the error line; "" when the plan fits
  };
  for (const Case& c : {
           Case{"gun=5", 0, ""}, Case{"gun=0", 0, ""},
           Case{"gun=6", 0,
                "plan key \"gun\": the shop has no gun 6 (its guns are 0, 1, 2, 3, 4, 5)"},
           Case{"gun=99", 0, "the shop has no gun 99"}, Case{"levels=12", 0, ""},
           Case{"levels=13", 0,
                "plan key \"levels\": 13 levels cannot be completed: the campaign has 12"},
           Case{"levels=2", 10, ""},
           Case{"levels=3", 10, "the saved game is at level 11, so 2 are left"},
           Case{"levels=1", 12, "so 0 are left"}, Case{"road=openworld,unlocks=8", 0, ""},
           Case{"road=openworld,unlocks=9", 0,
                "plan key \"unlocks\": the open world has 8 weapons to unlock, not 9"},
           Case{"road=openworld,unlockad=7", 0, ""},
           Case{"road=openworld,unlockad=8", 0,
                "plan key \"unlockad\": after 8 unlocks no weapon is left"},
           Case{"road=openworld,unlockad=never", 0, ""},
           Case{"double=1", 0, ""},  // the defaults always fit
       }) {
    Plan plan;
    // Each text must parse cleanly first, so a refusal can only come from the check against the
    // limits.
    ASSERT_EQ(parseAutoplayPlan(c.text, plan), "") << c.text;
    // The limits are shared by all cases, so the level is set anew each time; otherwise one case
    // would be judged by the level of the one before.
    limits.currentLevel = c.currentLevel;
    const std::string error = checkPlanFits(plan, limits);
    // Searching for an empty string succeeds in any text, so the cases that should fit need an
    // exact comparison, or an unexpected error would pass unnoticed.
    if (std::string(c.error).empty()) {
      EXPECT_EQ(error, "") << c.text;
    } else {
      EXPECT_NE(error.find(c.error), std::string::npos) << c.text << " -> " << error;
    }
  }
}

TEST(AutoplayPlanFits, WhatCouldNotBeReadIsNotChecked) {
  const GameLimits unknown;  // nothing could be read
  Plan plan;
  // The filled limits of the test above would refuse all three of these numbers; with nothing
  // known, each one has to pass.
  ASSERT_EQ(parseAutoplayPlan("gun=99,levels=500,unlocks=70", plan), "");
  EXPECT_EQ(checkPlanFits(plan, unknown), "");
}

}  // namespace
}  // namespace game
