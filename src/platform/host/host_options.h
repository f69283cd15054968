#pragma once
// Command-line options of the razehold executable.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace rh {

struct HostOptions {
  bool headless = false;
  bool help = false;
  bool version = false;
  std::optional<std::string> dataDir;
  std::string scene;  // name or build index; empty: build index 0
  std::optional<int64_t> frames;  // stop after this many frames; otherwise run until quit
  double dt = 1.0 / 60.0;         // fixed frame time for headless runs
  std::optional<uint64_t> seed;
  std::optional<std::string> logFile;
  std::optional<std::string> inputFile;
};

struct ParsedOptions {
  HostOptions options;
  std::string error;  // one line; empty when the arguments are good
};

ParsedOptions parseHostOptions(const std::vector<std::string>& args);
std::string hostUsage();

}  // namespace rh
