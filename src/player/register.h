#pragma once

namespace game {

// Names the player rig's component types for scene files.
void registerPlayerComponents();

}  // namespace game
