#pragma once
// Work the layers above the engine want done on every engine a host starts: run once the host
// has opened the key-value store and before the first scene loads (the player's saved settings
// are applied this way). Hooks are kept by name, so registering one again replaces it.

#include <functional>
#include <string>

namespace rh {

class Engine;

using EngineStartHook = std::function<void(Engine&)>;

void setEngineStartHook(const std::string& name, EngineStartHook hook);
// Runs every hook, in the order their names were first set.
void runEngineStartHooks(Engine& engine);

}  // namespace rh
