#pragma once
// The analytics service of an engine: game code logs named events through it. The host opens
// the log in the data directory at start-up (openIn); an engine whose host never did keeps its
// events in memory, which is what tests and tools get.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/analytics/analytics_log.h"
#include "platform/engine/engine_system.h"

namespace rh {

class Engine;

class Analytics {
 public:
  // The engine's service, installed on first use.
  static Analytics& of(Engine& engine);

  // Uses analytics.jsonl in `dataDir` from now on (memory, with a warning, for nullopt).
  void openIn(const std::optional<std::string>& dataDir);

  // Logs one event without parameters. False (with an error line) for an empty name.
  bool logEvent(std::string_view name);

  // Every event logged so far, oldest first (read back from the file when there is one).
  std::vector<AnalyticsEvent> events() const;
  bool isPersistent() const { return log_ && log_->isPersistent(); }
  std::string path() const { return log_ ? log_->path() : std::string(); }

 private:
  std::optional<AnalyticsLog> log_;
};

}  // namespace rh
