/*
 * Measures how long watched frames run without progress: bots call at() and progress() during a
 * frame, then onFrameEnd clears the watched flag and either moves the reference time on or asks
 * the engine to quit.
 */
#include "bots/progress_watchdog.h"

#include "platform/engine/engine.h"
#include "platform/log/log.h"

namespace game {

ProgressWatchdog& ProgressWatchdog::install(rh::Engine& engine) {
  if (ProgressWatchdog* existing = engine.findService<ProgressWatchdog>()) return *existing;
  return engine.install<ProgressWatchdog>(engine);
}

ProgressWatchdog::ProgressWatchdog(rh::Engine& engine)
    : engine_(engine), lastProgressAt_(engine.time().realTime) {
  where_.reserve(160);
}

void ProgressWatchdog::progress() {
  lastProgressAt_ = engine_.time().realTime;
}

void ProgressWatchdog::at(std::string_view where) {
  watched_ = true;
  if (where != where_) where_.assign(where);
}

void ProgressWatchdog::onFrameEnd(rh::Engine& engine) {
  const bool watched = watched_;
  watched_ = false;
  // An unwatched frame restarts the full wait, so time in which no bot reported is not held
  // against the next one.
  if (!watched) lastProgressAt_ = engine.time().realTime;
  if (gaveUp_ || engine.time().realTime - lastProgressAt_ < kPatienceSeconds) return;
  // Stays set, so the error and the quit happen once even if more frames follow.
  gaveUp_ = true;
  // One error line: the terminal sink puts it on standard error, the file sink in the log.
  rh::Log::error("Bots: stuck for " + std::to_string(static_cast<int>(kPatienceSeconds)) +
                 " s in scene \"" + engine.activeScene().name + "\": " +
                 (where_.empty() ? std::string("no bot step yet") : where_) + "; the run ends");
  engine.quit(kStuckExitCode);
}

}  // namespace game
