#pragma once
// The local analytics log: named events without parameters, kept beside the saved game and sent
// nowhere. One JSON line per event, flushed as it is written, so a crash loses nothing already
// logged:   {"event":"Main_Menu","timeMs":1718000000123}
// Without a usable file (no data directory, or it cannot be opened or written) events are kept
// in memory instead, and a log line says so.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/store/json_lines_file.h"

namespace rh {

struct AnalyticsEvent {
  std::string name;
  int64_t timeMs = 0;  // wall clock, milliseconds since the Unix epoch
};

class AnalyticsLog {
 public:
  static constexpr std::string_view kFileName = "analytics.jsonl";

  // Events kept in memory only.
  AnalyticsLog();
  // Events appended to the file at `path` (created if missing); memory, with an error line, when
  // it cannot be opened.
  explicit AnalyticsLog(std::string path);
  // analytics.jsonl in `dataDir` (resolveDataDir's result); memory, with a warning, for nullopt.
  static AnalyticsLog inDataDir(const std::optional<std::string>& dataDir);

  AnalyticsLog(AnalyticsLog&&) noexcept = default;
  AnalyticsLog& operator=(AnalyticsLog&&) noexcept = default;

  // Records one event. An empty name is refused with an error line (false).
  bool logEvent(std::string_view name);

  bool isPersistent() const { return file_.isOpen(); }
  const std::string& path() const { return file_.path(); }  // "" for a memory log
  // Every event, oldest first: those in the file (unreadable lines are skipped with a warning),
  // then those held in memory.
  std::vector<AnalyticsEvent> events() const;

 private:
  JsonLinesFile file_;
  std::vector<AnalyticsEvent> memory_;
};

}  // namespace rh
