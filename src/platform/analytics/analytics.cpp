/*
 * Gives an engine one analytics service, which forwards to a log created by the host or by the
 * first event.
 */
#include "platform/analytics/analytics.h"

#include <memory>

#include "platform/engine/engine.h"
#include "platform/log/log.h"

namespace rh {

Analytics& Analytics::of(Engine& engine) {
  return engine.service<Analytics>();
}

void Analytics::openIn(const std::optional<std::string>& dataDir) {
  // emplace destroys any earlier log along with events it held in memory, so open before logging.
  log_.emplace(AnalyticsLog::inDataDir(dataDir));
}

bool Analytics::logEvent(std::string_view name) {
  if (!log_) {
    Log::info("Analytics: no log was opened; events are kept in memory");
    log_.emplace();
  }
  return log_->logEvent(name);
}

std::vector<AnalyticsEvent> Analytics::events() const {
  return log_ ? log_->events() : std::vector<AnalyticsEvent>{};
}

}  // namespace rh
