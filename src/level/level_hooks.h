#pragma once
// Connects the first-person character layer's reports to the level controller and the HUD.

namespace rh {
class Engine;
}

namespace game {

// Sets the character hooks for NPC deaths, head shots, the player's death, the player's fall
// below 3 hit points (the continue offer), weapon changes and the zoom weapon list. Each handler
// skips its step when the controller or HUD it needs is not live (the open-world scene has no level
// controller). Safe to call more than once.
void installLevelHooks(rh::Engine& engine);

}  // namespace game
