/*
 * One process-wide list of named hooks, filled by name and run front to back on a given engine.
 */
#include "platform/engine/engine_start_hooks.h"

#include <utility>
#include <vector>

namespace rh {
namespace {

std::vector<std::pair<std::string, EngineStartHook>>& hooks() {
  static std::vector<std::pair<std::string, EngineStartHook>> list;
  return list;
}

}  // namespace

void setEngineStartHook(const std::string& name, EngineStartHook hook) {
  for (auto& [existing, h] : hooks()) {
    if (existing == name) {
      // Replaced in place, so the name keeps its position in the run order.
      h = std::move(hook);
      return;
    }
  }
  hooks().emplace_back(name, std::move(hook));
}

void runEngineStartHooks(Engine& engine) {
  for (const auto& [name, hook] : hooks()) {
    // Calling an empty std::function would throw.
    if (hook) hook(engine);
  }
}

}  // namespace rh
