#pragma once
// Set-up steps run for every engine as it is made. A layer or the game that keeps state per
// engine (its hooks' handlers, say) registers a step once at start-up, next to its component
// types; each engine then gets its own copy of that state, and two engines in one process (tests)
// never see each other's. Steps run in the order they were first registered; a step registered
// while engines are alive runs for each of them at once.

#include <vector>

namespace rh {

class Engine;

class EngineSetup {
 public:
  using Step = void (*)(Engine&);
  // Registering the same step again changes nothing.
  static void add(Step step);

  // Called by the engine itself as it is made and freed.
  static void engineMade(Engine& engine);
  static void engineGone(Engine& engine);

 private:
  static std::vector<Step>& steps();
  static std::vector<Engine*>& engines();
};

}  // namespace rh
