/*
 * Turns the text of an autoplay plan into an AutoplayPlan, and a plan back into one line of text.
 * parseAutoplayPlan works on a copy: applyKey reads the pairs into it, checkTogether then looks at
 * the combination, and the copy reaches the caller's plan only when no error came back. A
 * comma-delimited string of the keys read so far travels along, because the values alone cannot
 * tell a given key from a default. The word tables serve both directions. Errors are returned as
 * text, and an empty string means success.
 */
#include "bots/autoplay_plan.h"

#include <array>
#include <utility>

#include "platform/math/settings_text.h"

namespace game {
namespace {

using Plan = AutoplayPlan;

// Only the unknown-key message uses this list. The chain in applyKey decides what is accepted, so
// a new key goes in both places.
constexpr std::string_view kKeys =
    "road, gun, freecash, double, continue, levels, then, unlockad, unlocks, rate, adverts";
constexpr int kMostStars = 5;
constexpr int kMaxCount = 1000;  // levels, guns and unlocks are counted in tens at most

std::string badValue(std::string_view key, std::string_view value, std::string_view expected) {
  return "plan key \"" + std::string(key) + "\": \"" + std::string(value) + "\" is not " +
         std::string(expected);
}

// A whole number in [low, kMaxCount].
bool readCount(std::string_view value, int low, int& out) {
  int n = 0;
  // Both ends are allowed: with low at 1, the values 1 and 1000 pass, 0 and 1001 do not. A refused
  // value leaves `out` as it was.
  if (!rh::parseWholeNumber(value, n) || n < low || n > kMaxCount) return false;
  out = n;
  return true;
}

bool readSwitch(std::string_view value, bool& out) {
  if (value != "0" && value != "1") return false;
  out = value == "1";
  return true;
}

// The match is exact, and `out` keeps its value when no word fits.
template <class E, size_t N>
bool readWord(std::string_view value, const std::array<std::pair<std::string_view, E>, N>& words,
              E& out) {
  for (const auto& [word, meaning] : words) {
    if (value == word) {
      out = meaning;
      return true;
    }
  }
  return false;
}

constexpr std::array<std::pair<std::string_view, Plan::Road>, 2> kRoads{
    {{"campaign", Plan::Road::Campaign}, {"openworld", Plan::Road::OpenWorld}}};
constexpr std::array<std::pair<std::string_view, Plan::ContinueOffer>, 2> kOffers{
    {{"watch", Plan::ContinueOffer::Watch}, {"decline", Plan::ContinueOffer::Decline}}};
constexpr std::array<std::pair<std::string_view, Plan::Adverts>, 2> kAdverts{
    {{"watch", Plan::Adverts::Watch}, {"close", Plan::Adverts::Close}}};
constexpr std::array<std::pair<std::string_view, Plan::AfterLevels>, 3> kAfters{
    {{"next", Plan::AfterLevels::Next},
     {"home", Plan::AfterLevels::Home},
     {"stop", Plan::AfterLevels::Stop}}};

// The reverse of readWord. A meaning without a row in its table comes out as "?", so a new enum
// value needs a row too.
template <class E, size_t N>
std::string_view wordOf(E meaning, const std::array<std::pair<std::string_view, E>, N>& words) {
  for (const auto& [word, m] : words) {
    if (m == meaning) return word;
  }
  return "?";
}

// One key: the error, empty when it was good. `given` stops a key from being set twice.
std::string applyKey(std::string_view key, std::string_view value, Plan& plan, std::string& given) {
  // The commas on both sides make this a whole-key match. Once road and gun are read, `given` is
  // ",road,gun,", so a second gun is refused before it can overwrite the first.
  if (given.find("," + std::string(key) + ",") != std::string::npos) {
    return "plan key \"" + std::string(key) + "\" is given twice";
  }
  if (key == "road") {
    if (!readWord(value, kRoads, plan.road)) return badValue(key, value, "campaign or openworld");
  } else if (key == "gun") {
    if (!readCount(value, 0, plan.gun)) return badValue(key, value, "a gun number (0 or more)");
  } else if (key == "freecash") {
    if (!readSwitch(value, plan.freeCash)) return badValue(key, value, "0 or 1");
  } else if (key == "double") {
    if (!readSwitch(value, plan.doubleReward)) return badValue(key, value, "0 or 1");
  } else if (key == "continue") {
    if (!readWord(value, kOffers, plan.continueOffer)) {
      return badValue(key, value, "watch or decline");
    }
  } else if (key == "levels") {
    if (!readCount(value, 1, plan.levels)) return badValue(key, value, "a count of 1 or more");
  } else if (key == "then") {
    if (!readWord(value, kAfters, plan.then)) return badValue(key, value, "next, home or stop");
  } else if (key == "unlockad") {
    // Tested before the number, because kNever is -1 and readCount with a low bound of 0 cannot
    // produce it.
    if (value == "never") {
      plan.unlocksBeforeAdvert = Plan::kNever;
    } else if (!readCount(value, 0, plan.unlocksBeforeAdvert)) {
      return badValue(key, value, "a count of 0 or more, or never");
    }
  } else if (key == "unlocks") {
    if (!readCount(value, 1, plan.unlocks)) return badValue(key, value, "a count of 1 or more");
  } else if (key == "rate") {
    // LATER is stored as 0, so 0 is not accepted as a star count. readCount lets numbers up to
    // kMaxCount through, hence the second test: rate=7 is written to plan.rating and then refused,
    // which leaves the caller's plan alone because this one is the working copy.
    if (value == "later") {
      plan.rating = 0;
    } else if (!readCount(value, 1, plan.rating) || plan.rating > kMostStars) {
      return badValue(key, value, "later or a star count from 1 to 5");
    }
  } else if (key == "adverts") {
    if (!readWord(value, kAdverts, plan.adverts)) return badValue(key, value, "watch or close");
  } else {
    return "unknown plan key \"" + std::string(key) + "\" (the keys are " + std::string(kKeys) +
           ")";
  }
  given += std::string(key) + ",";
  return {};
}

// Keys that only make sense together.
std::string checkTogether(const Plan& plan, const std::string& given) {
  const auto has = [&](std::string_view key) {
    return given.find("," + std::string(key) + ",") != std::string::npos;
  };
  if (plan.road == Plan::Road::OpenWorld && has("gun")) {
    return "plan key \"gun\": the open-world road does not pass the gun selection";
  }
  // then=next passes without levels, since it only asks to play on; home and stop need a count to
  // act after. The test waits until the pairs are read, so the order of the two keys does not
  // matter.
  if (has("then") && plan.then != Plan::AfterLevels::Next && !has("levels")) {
    return "plan key \"then\": " + std::string(wordOf(plan.then, kAfters)) +
           " needs levels=N (after how many levels)";
  }
  return {};
}

}  // namespace

std::string parseAutoplayPlan(std::string_view text, AutoplayPlan& plan) {
  Plan read = plan;
  std::string given = ",";
  std::string error = rh::applySettingPairs(text, "plan setting",
                                            [&](std::string_view key, std::string_view value) {
                                              return applyKey(key, value, read, given);
                                            });
  if (error.empty()) error = checkTogether(read, given);
  if (!error.empty()) return error;
  // levels=N alone stops there: the count would mean nothing if the bot played on.
  if (given.find(",levels,") != std::string::npos && given.find(",then,") == std::string::npos) {
    // levels=2 ends up as then=stop, while levels=2,then=next keeps Next because the key itself
    // was given.
    read.then = Plan::AfterLevels::Stop;
  }
  plan = read;
  return {};
}

// Sentinel numbers are written as words, so a default plan reads
// road=campaign,gun=stored,freecash=0,double=0,continue=watch,levels=all,then=next,unlockad=2,unlocks=all,rate=later,adverts=watch.
std::string describePlan(const AutoplayPlan& plan) {
  std::string text = "road=" + std::string(wordOf(plan.road, kRoads));
  text += ",gun=" + (plan.gun < 0 ? std::string("stored") : std::to_string(plan.gun));
  text += ",freecash=" + std::string(plan.freeCash ? "1" : "0");
  text += ",double=" + std::string(plan.doubleReward ? "1" : "0");
  text += ",continue=" + std::string(wordOf(plan.continueOffer, kOffers));
  text += ",levels=" + (plan.levels > 0 ? std::to_string(plan.levels) : std::string("all"));
  text += ",then=" + std::string(wordOf(plan.then, kAfters));
  text += ",unlockad=" + (plan.unlocksBeforeAdvert == Plan::kNever
                              ? std::string("never")
                              : std::to_string(plan.unlocksBeforeAdvert));
  text += ",unlocks=" + (plan.unlocks > 0 ? std::to_string(plan.unlocks) : std::string("all"));
  text += ",rate=" + (plan.rating > 0 ? std::to_string(plan.rating) : std::string("later"));
  text += ",adverts=" + std::string(wordOf(plan.adverts, kAdverts));
  return text;
}

}  // namespace game
