#pragma once
// Runs the real razehold executable, as a player or CI would, and collects what it printed.

#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "support/build_paths.h"

namespace testing_support {

struct RunResult {
  int exitCode = -1;
  std::string output;  // standard output and standard error together
};

// `environment` is prepended to the command line, e.g. "RAZEHOLD_ASSETS_DIR=/tmp/a ".
inline RunResult runGame(const std::string& args, const std::string& environment = "") {
  const std::string command = environment + gameBinary() + " " + args + " 2>&1";
  RunResult r;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return r;
  std::array<char, 4096> buf{};
  while (size_t n = fread(buf.data(), 1, buf.size(), pipe)) r.output.append(buf.data(), n);
  const int status = pclose(pipe);
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// The game started in the background with its output going to `outputFile`; -1 when it could
// not be started. Finish it with stopGame. `environment` as for runGame.
inline pid_t startGame(const std::string& args, const std::string& outputFile,
                       const std::string& environment = "") {
  const std::string command =
      environment + "exec " + gameBinary() + " " + args + " > " + outputFile + " 2>&1";
  const pid_t pid = fork();
  if (pid == 0) {
    execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  return pid;
}

// Sends `signal` (none when 0) and waits: the exit code, or 128 + the signal that ended it.
inline int stopGame(pid_t pid, int signal) {
  if (signal) kill(pid, signal);
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// A new, empty directory under /tmp; "" when none could be made.
inline std::string makeTempDirectory(const std::string& prefix) {
  std::string pattern = "/tmp/" + prefix + "-XXXXXX";
  return mkdtemp(pattern.data()) ? pattern : std::string();
}

// The whole file; "" when it cannot be read.
inline std::string readTextFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

inline bool hasSqliteTool() {
  return std::system("command -v sqlite3 > /dev/null 2>&1") == 0;
}

// One value of the store file in `dataDir`, read with the sqlite3 tool as an outsider would;
// "" when the key is not there.
inline std::string storedValue(const std::string& dataDir, const std::string& key) {
  const std::string command =
      "sqlite3 " + dataDir + "/store.db \"SELECT value FROM kv WHERE key = '" + key + "'\"";
  std::string value;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    std::array<char, 256> buf{};
    while (size_t n = fread(buf.data(), 1, buf.size(), pipe)) value.append(buf.data(), n);
    pclose(pipe);
  }
  while (!value.empty() && (value.back() == '\n' || value.back() == '\r')) value.pop_back();
  return value;
}

}  // namespace testing_support
