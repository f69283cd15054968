/*
 * Queues the full paths of requested screenshots until the host collects them to save a frame.
 * Requests are turned away at once when there is no folder or nothing is drawn, so they never wait
 * in the queue unserved.
 */
#include "platform/ui/screen_capture.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/engine/engine.h"
#include "platform/log/log.h"

namespace rh {

ScreenCapture& ScreenCapture::of(Engine& engine) {
  return engine.service<ScreenCapture>();
}

std::string ScreenCapture::pathOf(std::string_view fileName) const {
  return folder_ + "/" + std::string(fileName);
}

bool ScreenCapture::taken(std::string_view fileName) const {
  if (folder_.empty()) return false;
  const std::string path = pathOf(fileName);
  // With an error code exists() does not throw; a failed check counts as not on disk.
  std::error_code ignored;
  return std::filesystem::exists(path, ignored) ||
         std::find(pending_.begin(), pending_.end(), path) != pending_.end();
}

bool ScreenCapture::capture(std::string_view fileName) {
  if (folder_.empty()) {
    Log::warning("Screenshot \"" + std::string(fileName) + "\" not taken: no data directory");
    return false;
  }
  if (!drawing_) {
    Log::warning("Screenshot \"" + std::string(fileName) + "\" not taken: this run draws nothing");
    return false;
  }
  pending_.push_back(pathOf(fileName));
  return true;
}

std::vector<std::string> ScreenCapture::takeRequests() {
  std::vector<std::string> out;
  // The swap empties the queue, so each request is handed out once.
  out.swap(pending_);
  if (!out.empty()) {
    std::error_code error;
    std::filesystem::create_directories(folder_, error);
    // A failure here is only logged, and the paths are still returned.
    if (error) Log::warning("Screenshots folder \"" + folder_ + "\": " + error.message());
  }
  return out;
}

}  // namespace rh
