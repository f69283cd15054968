#include "platform/analytics/analytics_log.h"

#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/log/log.h"

namespace rh {
namespace {

int64_t nowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::optional<AnalyticsEvent> fromLine(const std::string& line) {
  const nlohmann::json j = nlohmann::json::parse(line, nullptr, /*allow_exceptions=*/false);
  if (!j.is_object() || !j.contains("event") || !j["event"].is_string() || !j.contains("timeMs") ||
      !j["timeMs"].is_number_integer()) {
    return std::nullopt;
  }
  return AnalyticsEvent{j["event"].get<std::string>(), j["timeMs"].get<int64_t>()};
}

}  // namespace

AnalyticsLog::AnalyticsLog() = default;

AnalyticsLog::AnalyticsLog(std::string path) : path_(std::move(path)) {
  file_.reset(std::fopen(path_.c_str(), "a"));
  if (!file_) {
    Log::error("Analytics: cannot open " + path_ + "; events are kept in memory");
    path_.clear();
  }
}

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
  if (file_ && append(event)) return true;
  memory_.push_back(std::move(event));
  return true;
}

bool AnalyticsLog::append(const AnalyticsEvent& event) {
  const std::string line =
      nlohmann::json{{"event", event.name}, {"timeMs", event.timeMs}}.dump() + "\n";
  const bool written = std::fputs(line.c_str(), file_.get()) >= 0 && std::fflush(file_.get()) == 0;
  if (!written) {
    Log::error("Analytics: cannot write to " + path_ +
               "; this and later events are kept in memory");
    file_.reset();
  }
  return written;
}

std::vector<AnalyticsEvent> AnalyticsLog::events() const {
  std::vector<AnalyticsEvent> out;
  if (!path_.empty()) {
    std::ifstream in(path_);
    std::string line;
    int lineNumber = 0;
    while (std::getline(in, line)) {
      ++lineNumber;
      if (line.empty()) continue;
      if (std::optional<AnalyticsEvent> e = fromLine(line)) {
        out.push_back(std::move(*e));
      } else {
        Log::warning("Analytics: line " + std::to_string(lineNumber) + " of " + path_ +
                     " is not an event; skipped");
      }
    }
  }
  out.insert(out.end(), memory_.begin(), memory_.end());
  return out;
}

}  // namespace rh
