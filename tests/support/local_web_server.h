#pragma once
// A web server on 127.0.0.1 for tests of transfers, started by the test on a free port
// (tests/support/local_web_server.py: the files of a folder, plus slow, redirecting and
// refusing paths). It is stopped when the object goes, and stops by itself after its lifetime.

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "support/build_paths.h"

extern char** environ;

namespace testing_support {

class LocalWebServer {
 public:
  // Serves `root`; port() is 0 when the server could not start.
  explicit LocalWebServer(const std::string& root, int lifetimeSeconds = 240) {
    int out[2];
    if (pipe(out) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::string program = "python3";
    std::string script = testsSourceDir() + "/support/local_web_server.py";
    std::string folder = root;
    std::string lifetime = std::to_string(lifetimeSeconds);
    char* argv[] = {program.data(), script.data(), folder.data(), lifetime.data(), nullptr};
    const int failed = posix_spawnp(&pid_, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (failed != 0) {
      pid_ = -1;
      close(out[0]);
      return;
    }
    FILE* in = fdopen(out[0], "r");
    int port = 0;
    if (in && std::fscanf(in, "%d", &port) == 1) port_ = port;
    if (in) std::fclose(in);
  }
  ~LocalWebServer() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      int status = 0;
      waitpid(pid_, &status, 0);
    }
  }
  LocalWebServer(const LocalWebServer&) = delete;
  LocalWebServer& operator=(const LocalWebServer&) = delete;

  int port() const { return port_; }
  // "http://127.0.0.1:<port>" followed by `path` (which starts with '/').
  std::string address(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }

 private:
  pid_t pid_ = -1;
  int port_ = 0;
};

}  // namespace testing_support
