#pragma once

namespace rh {

// Names this layer's component types for scene files.
void registerWeaponsComponents();

}  // namespace rh
