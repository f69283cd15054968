#pragma once
// What the game holds that a plan may name: the guns of the shop, the campaign's levels and the
// open world's weapon list. Read once at start from the game's own data (the gun-selection
// template through the engine's loader, the campaign and open-world scene files), so that a plan
// naming something the game does not have is refused before the run starts instead of failing
// part way through.

#include <optional>
#include <string>
#include <vector>

#include "bots/autoplay_plan.h"

namespace rh {
class Engine;
}

namespace game {

struct GameLimits {
  std::optional<std::vector<int>> guns;  // the numbers of the shop's gun buttons
  std::optional<int> levels;             // campaign levels
  int currentLevel = 0;                  // the saved current level (index from 0)
  std::optional<int> unlocks;            // open-world weapons after the first
};

// What could not be read stays unset (and is not checked), with a warning in the log.
GameLimits readGameLimits(rh::Engine& engine);

// The line that says why `plan` asks for something the game does not have; empty when it fits.
std::string checkPlanFits(const AutoplayPlan& plan, const GameLimits& limits);

}  // namespace game
