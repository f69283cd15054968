#pragma once

namespace rh {

// Names this layer's component types for scene files (idempotent).
void registerTerrainComponents();

}  // namespace rh
