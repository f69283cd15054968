#pragma once

namespace rh {

// Names every package layer's component types for scene files (idempotent). The host calls it
// at start-up, before the first scene loads; the engine itself knows no package layer.
void registerPlatformComponents();

}  // namespace rh
