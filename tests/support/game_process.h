#pragma once
// Runs the real razehold executable, as a player or CI would, and collects what it printed.

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace testing_support {

struct RunResult {
  int exitCode = -1;
  std::string output;  // standard output and standard error together
};

// `environment` is prepended to the command line, e.g. "RAZEHOLD_ASSETS_DIR=/tmp/a ".
inline RunResult runGame(const std::string& args, const std::string& environment = "") {
  const std::string command = environment + std::string(RAZEHOLD_BINARY) + " " + args + " 2>&1";
  RunResult r;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return r;
  std::array<char, 4096> buf{};
  while (size_t n = fread(buf.data(), 1, buf.size(), pipe)) r.output.append(buf.data(), n);
  const int status = pclose(pipe);
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

}  // namespace testing_support
