#pragma once

namespace rh {

// Names every engine and package component type for scene files (idempotent).
void registerPlatformComponents();

}  // namespace rh
