#pragma once
// What the bots are to do in one run, from the --autoplay-plan text: comma-separated
// key=value pairs, e.g. "gun=2,freecash=1,double=1,levels=2,then=home".
//
//   road=campaign|openworld   the main menu's play button (default) or its open-world button
//   gun=N                     in the gun selection, show gun N, buy it if it is locked, take it
//   freecash=0|1              in the main menu, tap the free-cash control once, watch the advert
//   double=0|1                on each level-complete dialog, watch the double-reward advert first
//   continue=watch|decline    on the continue offer, watch its advert (default) or say no thanks
//   levels=N                  after N levels completed in this run do what `then` says
//   then=next|home|stop       next: play on; home: back to the menu, look at the level
//                             selection and end the run; stop: end the run on the dialog.
//                             Without levels=N the bot plays on for ever; with it, stop is
//                             the default
//   unlockad=N|never          open world: tap the watch-advert button after N unlocks (default 2)
//   unlocks=N                 open world: end the run after N weapons are unlocked
//   rate=later|N              the rating prompt: LATER (default), or RATE and N stars (1..5)
//   adverts=watch|close       an advert left to the person at the screen (--ads viewer=player):
//                             close it once it has played (default), or as soon as it can be
//
// Numbers must name what the game has (see game_limits.h): a gun of the shop, no more levels than
// the campaign has left, no more unlocks than the open world hands out.
//
// "End the run" is what a player closing the game does: the game quits and saves.

#include <string>
#include <string_view>

namespace game {

struct AutoplayPlan {
  enum class Road { Campaign, OpenWorld };
  enum class ContinueOffer { Watch, Decline };
  enum class AfterLevels { Next, Home, Stop };
  enum class Adverts { Watch, Close };

  static constexpr int kDefaultUnlocksBeforeAdvert = 2;
  static constexpr int kNever = -1;

  Road road = Road::Campaign;
  int gun = -1;  // -1: keep the stored selection
  bool freeCash = false;
  bool doubleReward = false;
  ContinueOffer continueOffer = ContinueOffer::Watch;
  int levels = 0;  // 0: no limit
  AfterLevels then = AfterLevels::Next;
  int unlocksBeforeAdvert = kDefaultUnlocksBeforeAdvert;  // kNever: the button is left alone
  int unlocks = 0;                                        // 0: no limit
  int rating = 0;  // 0: LATER to the rating prompt; 1..5: RATE, with that many stars
  Adverts adverts = Adverts::Watch;
};

// Reads `text` into `plan` (keys not given keep their defaults). Returns the error line, empty
// when the whole text is a plan the bots can follow; on an error `plan` is left unchanged.
std::string parseAutoplayPlan(std::string_view text, AutoplayPlan& plan);

// The plan in the same key=value words, every key spelt out, for the log.
std::string describePlan(const AutoplayPlan& plan);

}  // namespace game
