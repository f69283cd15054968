#pragma once
// Screenshots asked for by the game: a file name in the screenshots folder (under the data
// directory, set by the host) is queued, and a host that draws saves the next frame it draws
// under that name at scale 1. A host that draws nothing refuses the request with a warning.
// One per engine.

#include <string>
#include <string_view>
#include <vector>

namespace rh {

class Engine;

class ScreenCapture {
 public:
  static ScreenCapture& of(Engine& engine);

  // Where screenshots go; empty (no data directory) refuses every request.
  void setFolder(std::string folder) { folder_ = std::move(folder); }
  const std::string& folder() const { return folder_; }
  // Set by a host that draws its frames and serves the requests.
  void setDrawing(bool drawing) { drawing_ = drawing; }

  // True when `fileName` is taken: on disk in the folder, or already queued.
  bool taken(std::string_view fileName) const;
  // Queues a screenshot of the next drawn frame; false (with a warning) when it cannot be taken.
  bool capture(std::string_view fileName);

  // For the host, each frame: whether anything was asked for since the last take.
  bool hasRequests() const { return !pending_.empty(); }
  // For the host: the full paths asked for since the last call (the folder is made first).
  std::vector<std::string> takeRequests();

 private:
  std::string pathOf(std::string_view fileName) const;

  std::string folder_;
  bool drawing_ = false;
  std::vector<std::string> pending_;
};

}  // namespace rh
