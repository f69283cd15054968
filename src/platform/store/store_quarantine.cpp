#include "platform/store/store_quarantine.h"

#include <ctime>
#include <filesystem>
#include <system_error>

#include "platform/log/log.h"

namespace rh {
namespace {

namespace fs = std::filesystem;

constexpr const char* kSideFileSuffixes[] = {"-wal", "-shm", "-journal"};

bool pathExists(const std::string& path) {
  std::error_code ignored;
  return fs::exists(fs::symlink_status(path, ignored));
}

std::string utcStamp() {
  std::time_t now = std::time(nullptr);
  std::tm parts{};
  gmtime_r(&now, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &parts);
  return text;
}

// A base name for which neither the file nor any side file exists yet.
std::string freeAsideName(const std::string& path) {
  std::string base = path + ".corrupt-" + utcStamp();
  for (int attempt = 1;; ++attempt) {
    std::string candidate = attempt == 1 ? base : base + "-" + std::to_string(attempt);
    if (!storeFileExists(candidate)) return candidate;
  }
}

bool moveOne(const std::string& from, const std::string& to) {
  if (!pathExists(from)) return true;
  std::error_code error;
  fs::rename(from, to, error);
  if (!error) return true;
  Log::error("store: could not move " + from + " to " + to + ": " + error.message());
  return false;
}

}  // namespace

bool storeFileExists(const std::string& path) {
  if (pathExists(path)) return true;
  for (const char* suffix : kSideFileSuffixes) {
    if (pathExists(path + suffix)) return true;
  }
  return false;
}

std::optional<std::string> moveStoreFileAside(const std::string& path) {
  std::string aside = freeAsideName(path);
  if (!moveOne(path, aside)) return std::nullopt;
  // A log left beside a new database would be replayed into it, so every side file must go.
  bool allMoved = true;
  for (const char* suffix : kSideFileSuffixes) {
    allMoved = moveOne(path + suffix, aside + suffix) && allMoved;
  }
  if (!allMoved) return std::nullopt;
  return aside;
}

}  // namespace rh
