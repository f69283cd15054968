#pragma once

namespace rh {

// Makes the game's component types known to scene files. Call once at start-up.
void registerGameComponents();

}  // namespace rh
