/*
 * Looks for the running engine on every call, so a caller that asks afresh moves from the fallback
 * to the engine's store.
 */
#include "state/game_store.h"

#include "platform/engine/engine.h"
#include "platform/log/log.h"
#include "platform/store/memory_key_value_store.h"

namespace game {

rh::KeyValueStore& gameStore() {
  if (rh::Engine* engine = rh::Engine::current()) return engine->store();
  static rh::MemoryKeyValueStore fallback;
  rh::Log::error("gameStore: no engine is running; progress goes to a temporary in-memory store");
  return fallback;
}

}  // namespace game
