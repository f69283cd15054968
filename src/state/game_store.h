#pragma once
// The key-value store the game's static classes read and write: the running engine's store.

#include "platform/store/key_value_store.h"

namespace game {

// The current engine's store. Without an engine (a static class used before start-up or after
// shut-down) it logs an error and hands out a process-wide in-memory store, so callers never
// crash; what is written there is not saved.
rh::KeyValueStore& gameStore();

}  // namespace game
