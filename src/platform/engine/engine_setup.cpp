#include "platform/engine/engine_setup.h"

#include <algorithm>

namespace rh {

std::vector<EngineSetup::Step>& EngineSetup::steps() {
  static std::vector<Step> list;
  return list;
}

std::vector<Engine*>& EngineSetup::engines() {
  static std::vector<Engine*> list;
  return list;
}

void EngineSetup::add(Step step) {
  auto& list = steps();
  if (!step || std::find(list.begin(), list.end(), step) != list.end()) return;
  list.push_back(step);
  // By index: a step may make or free an engine.
  for (size_t i = 0; i < engines().size(); ++i) step(*engines()[i]);
}

void EngineSetup::engineMade(Engine& engine) {
  engines().push_back(&engine);
  // By index: a step may register another, which then runs too (from add, for this engine).
  const size_t known = steps().size();
  for (size_t i = 0; i < known && i < steps().size(); ++i) steps()[i](engine);
}

void EngineSetup::engineGone(Engine& engine) {
  std::erase(engines(), &engine);
}

}  // namespace rh
