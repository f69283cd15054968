// The razehold executable: parses the command line and hands over to a host.

#include <cstdio>
#include <string>
#include <vector>

#include "app/headless_host.h"
#include "app/heap_tuning.h"
#include "app/host_options.h"
#include "bots/autopilot.h"
#include "game/game_registry.h"
#include "platform/window/window_host.h"

int main(int argc, char** argv) {
  rh::tuneHeapForSteadyFrames();
  const std::vector<std::string> args(argv + 1, argv + argc);
  const rh::ParsedOptions parsed = rh::parseHostOptions(args);
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "razehold: %s\n", parsed.error.c_str());
    return 2;
  }
  const rh::HostOptions& options = parsed.options;
  if (options.help) {
    std::fputs(rh::hostUsage().c_str(), stdout);
    return 0;
  }
  if (options.version) {
    std::printf("razehold %s\n", RAZEHOLD_VERSION);
    return 0;
  }
  if (!options.headless && !rh::displayAvailable()) {
    std::fprintf(stderr,
                 "razehold: no display to open a window on; add --headless to run without one\n");
    return 2;
  }
  // A window, or the offscreen renderer for headless screenshots and benchmarks; a plain
  // headless run draws nothing at all.
  if (options.draws()) {
    return rh::runWindowed(options, rh::registerGameComponents, game::installAutopilot);
  }
  return rh::runHeadless(options, rh::registerGameComponents, game::installAutopilot);
}
