// The razehold executable: parses the command line and hands over to a host.

#include <cstdio>
#include <string>
#include <vector>

#include "game_registry.h"
#include "platform/host/headless_host.h"
#include "platform/host/host_options.h"

int main(int argc, char** argv) {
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
  // The window host is not built yet: every run is headless for now.
  return rh::runHeadless(options, rh::registerGameComponents);
}
