#pragma once
// The house's interaction handler looks the way the game shoots: its look is the game's line of
// fire from the object carrying the handler (the player), installed into every engine.

namespace rh {
class Engine;
}

namespace game {

void installPlayerLook(rh::Engine& engine);

}  // namespace game
