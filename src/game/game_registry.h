#pragma once

namespace rh {

// Makes the game's component types known to scene files and connects the reports that run up
// between its layers. The host calls it at start-up; calling it again changes nothing.
void registerGameComponents();

}  // namespace rh
