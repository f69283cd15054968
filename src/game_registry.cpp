#include "game_registry.h"

namespace rh {

// Every game component type is named here so scene files can use it.
void registerGameComponents() {}

}  // namespace rh
