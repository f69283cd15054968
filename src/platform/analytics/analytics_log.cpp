/*
 * Records named events with a wall-clock time, as JSON lines in a file or, failing that, in a
 * vector. Writing tries the file first for each event, and reading joins both stores, so an event
 * whose write failed still shows up.
 */
#include "platform/analytics/analytics_log.h"

#include <chrono>
#include <nlohmann/json.hpp>

#include "platform/log/log.h"

namespace rh {
namespace {

int64_t nowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::optional<AnalyticsEvent> fromJson(const std::string& line) {
  // With exceptions off, malformed text yields a discarded value, which is not an object and so
  // fails the first test below. The type checks keep the get calls from throwing.
  const nlohmann::json j = nlohmann::json::parse(line, nullptr, /*allow_exceptions=*/false);
  if (!j.is_object() || !j.contains("event") || !j["event"].is_string() || !j.contains("timeMs") ||
      !j["timeMs"].is_number_integer()) {
    return std::nullopt;
  }
  return AnalyticsEvent{j["event"].get<std::string>(), j["timeMs"].get<int64_t>()};
}

}  // namespace

AnalyticsLog::AnalyticsLog() = default;

AnalyticsLog::AnalyticsLog(std::string path)
    : file_(std::move(path), {"Analytics", "", "events", "an event"}) {}

AnalyticsLog AnalyticsLog::inDataDir(const std::optional<std::string>& dataDir) {
  if (!dataDir) {
    Log::warning("Analytics: no data directory; events are kept in memory");
    return AnalyticsLog();
  }
  return AnalyticsLog(*dataDir + "/" + std::string(kFileName));
}

bool AnalyticsLog::logEvent(std::string_view name) {
  if (name.empty()) {
    Log::error("Analytics: an event needs a name; not logged");
    return false;
  }
  AnalyticsEvent event{std::string(name), nowMs()};
  const nlohmann::json record = {{"event", event.name}, {"timeMs", event.timeMs}};
  // A failed append falls through to memory, so the result is true either way.
  if (file_.isOpen() && file_.append(record.dump())) return true;
  memory_.push_back(std::move(event));
  return true;
}

std::vector<AnalyticsEvent> AnalyticsLog::events() const {
  std::vector<AnalyticsEvent> out;
  file_.forEachRecord([&](const std::string& line) {
    std::optional<AnalyticsEvent> e = fromJson(line);
    if (e) out.push_back(std::move(*e));
    // False tells the file reader that this line was not a usable event.
    return e.has_value();
  });
  out.insert(out.end(), memory_.begin(), memory_.end());
  return out;
}

}  // namespace rh
