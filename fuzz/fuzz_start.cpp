/*
 * Does the loader targets' shared set-up in a static's initialiser, before they build an engine.
 */
#include "fuzz_start.h"

#include "app/demo_components.h"
#include "app/platform_components.h"
#include "game/game_registry.h"
#include "platform/log/log.h"

namespace fuzzing {

void startOnce() {
  // If the lambda throws, the static stays uninitialised and the next call runs it all again.
  static const bool started = [] {
    rh::Log::setEnabled(false);
    rh::registerPlatformComponents();
    rh::registerDemoComponents();
    rh::registerGameComponents();
    return true;
  }();
  (void)started;
}

}  // namespace fuzzing
