// Hooks that lower layers offer the game are services of each engine: two engines in one process
// (as in tests) each get the game's handlers, and a handler put into one is not seen by the other.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ads/ads_manager.h"
#include "game/game_registry.h"
#include "platform/character/character_health.h"
#include "platform/character/character_hooks.h"
#include "platform/engine/engine.h"
#include "world/prop_hit_handling.h"

namespace game {
namespace {

struct HookCase {
  const char* name;
  // Puts a handler that counts its calls into `engine`'s hook.
  std::function<void(rh::Engine& engine, int& calls)> install;
  // Does what makes `engine` call that hook.
  std::function<void(rh::Engine& engine)> fire;
};

TEST(PerEngineHooks, TwoEnginesDoNotSeeEachOthersHandlers) {
  const std::vector<HookCase> cases = {
      {"character died",
       [](rh::Engine& e, int& calls) {
         rh::CharacterHooks::of(e).onCharacterDied = [&calls](rh::CharacterHealth&) { ++calls; };
       },
       [](rh::Engine& e) {
         e.createObject("Neighbour").addComponent<rh::CharacterHealth>()->applyDamage(1000.0f);
       }},
      {"exploding prop damaged",
       [](rh::Engine& e, int& calls) {
         PropHitHooks::of(e).onExplodingPropDamaged = [&calls](float) { ++calls; };
       },
       [](rh::Engine& e) {
         if (const auto& hook = PropHitHooks::of(e).onExplodingPropDamaged) hook(10.0f);
       }},
      {"reward earned",
       [](rh::Engine& e, int& calls) {
         AdsManagerHooks::of(e).onRewardEarned = [&calls](const std::string&, int) { ++calls; };
       },
       [](rh::Engine& e) {
         if (const auto& hook = AdsManagerHooks::of(e).onRewardEarned) hook("Nothing", 0);
       }},
  };
  rh::registerGameComponents();
  for (const HookCase& c : cases) {
    SCOPED_TRACE(c.name);
    rh::Engine one;
    rh::Engine two;
    int calls = 0;
    c.install(one, calls);
    c.fire(two);
    EXPECT_EQ(calls, 0) << "the other engine ran the handler";
    c.fire(one);
    EXPECT_EQ(calls, 1);
  }
}

// The game's set-up steps reach every engine, including one made before they were registered.
TEST(PerEngineHooks, EveryEngineGetsTheGamesHandlers) {
  rh::Engine early;
  rh::registerGameComponents();
  rh::Engine late;
  for (rh::Engine* e : {&early, &late}) {
    const rh::CharacterHooks& hooks = rh::CharacterHooks::of(*e);
    EXPECT_TRUE(hooks.onPlayerBelowThree);  // the level's continue offer
    EXPECT_TRUE(hooks.onWeaponHit);         // props break under fire
    EXPECT_TRUE(hooks.onNpcAttack);         // neighbours call the police
  }
  // Replacing one engine's handler leaves the other's alone.
  rh::CharacterHooks::of(early).onPlayerBelowThree = nullptr;
  EXPECT_TRUE(rh::CharacterHooks::of(late).onPlayerBelowThree);
}

}  // namespace
}  // namespace game
