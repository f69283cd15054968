/*
 * Picks one data directory from the command line or the environment, then makes sure it exists.
 * chooseDataDir looks at the values alone, so when the chosen directory cannot be created the
 * later candidates are not tried. The one-argument resolveDataDir wraps the other and logs its
 * problem text.
 */
#include "platform/store/data_dir.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/log/log.h"

namespace rh {
namespace {

std::optional<std::string> environmentValue(const char* name) {
  const char* value = std::getenv(name);
  if (!value || !*value) return std::nullopt;
  return std::string(value);
}

struct Choice {
  std::string dir;
  const char* source;  // for error lines
};

std::optional<Choice> chooseDataDir(const std::optional<std::string>& cliDir) {
  if (cliDir && !cliDir->empty()) return Choice{*cliDir, "--data-dir"};
  if (auto dir = environmentValue("RAZEHOLD_DATA_DIR")) return Choice{*dir, "RAZEHOLD_DATA_DIR"};
  // front() needs a non-empty string, which environmentValue guarantees by returning nullopt for
  // an empty one.
  if (auto xdg = environmentValue("XDG_DATA_HOME"); xdg && xdg->front() == '/') {
    return Choice{*xdg + "/razehold", "XDG_DATA_HOME"};
  }
  if (auto home = environmentValue("HOME")) {
    return Choice{*home + "/.local/share/razehold", "HOME"};
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> resolveDataDir(std::optional<std::string> cliDir, std::string& problem) {
  std::optional<Choice> choice = chooseDataDir(cliDir);
  if (!choice) {
    problem = "data dir: HOME is not set; pass --data-dir or set RAZEHOLD_DATA_DIR";
    return std::nullopt;
  }
  std::error_code error;
  std::filesystem::create_directories(choice->dir, error);
  // A directory that already exists is no error. is_directory writes to the same error variable,
  // so a failure of either call supplies the reason, and a clear error here means something else
  // occupies the path.
  if (error || !std::filesystem::is_directory(choice->dir, error)) {
    std::string reason = error ? error.message() : "exists and is not a directory";
    problem =
        "data dir: cannot create " + choice->dir + " (from " + choice->source + "): " + reason;
    return std::nullopt;
  }
  return choice->dir;
}

std::optional<std::string> resolveDataDir(std::optional<std::string> cliDir) {
  std::string problem;
  std::optional<std::string> dir = resolveDataDir(std::move(cliDir), problem);
  if (!dir) Log::error(problem);
  return dir;
}

}  // namespace rh
