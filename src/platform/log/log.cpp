/*
 * Passes each log line to the sinks of one process-wide list, in the order they were added, unless
 * the switch is off. The terminal and file sinks run lines through a RepeatFolder and print any
 * closing count before the new line; their destructors print the count of a run still open.
 * Nothing here locks, so callers must keep to one thread.
 */
#include "platform/log/log.h"

#include <algorithm>

namespace rh {
namespace {

struct LogState {
  bool enabled = true;
  std::vector<std::shared_ptr<LogSink>> sinks;
};

// Built on the first call, so code that logs during static initialisation finds it ready.
LogState& state() {
  static LogState s;
  return s;
}

}  // namespace

const char* logLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Debug:
      return "debug";
    case LogLevel::Info:
      return "info";
    case LogLevel::Warning:
      return "warning";
    case LogLevel::Error:
      return "error";
  }
  return "info";
}

void CaptureSink::write(LogLevel level, std::string_view line) {
  entries_.push_back({level, std::string(line)});
}

bool CaptureSink::contains(std::string_view text) const {
  return count(text) > 0;
}

bool CaptureSink::containsSubstring(std::string_view text) const {
  return std::any_of(entries_.begin(), entries_.end(),
                     [&](const Entry& e) { return e.text.find(text) != std::string::npos; });
}

int CaptureSink::count(std::string_view text) const {
  return static_cast<int>(std::count_if(entries_.begin(), entries_.end(),
                                        [&](const Entry& e) { return e.text == text; }));
}

// For lines A, A, A, B the first A returns true, the next two return false and raise repeats_ to
// 2, and B returns true with a closing of "… repeated 2 more times". finish() must run before
// level_ is overwritten, since the closing carries the old run's level.
bool RepeatFolder::feed(LogLevel level, std::string_view line, std::optional<Closing>& closing) {
  closing.reset();
  if (any_ && level == level_ && line == last_) {
    ++repeats_;
    return false;
  }
  closing = finish();
  any_ = true;
  level_ = level;
  last_.assign(line);
  return true;
}

// Resets only the count; the last line stays remembered, so feeding it again still folds.
std::optional<RepeatFolder::Closing> RepeatFolder::finish() {
  if (repeats_ == 0) return std::nullopt;
  Closing c{level_, "\u2026 repeated " + std::to_string(repeats_) +
                        (repeats_ == 1 ? " more time" : " more times")};
  repeats_ = 0;
  return c;
}

std::optional<LogLevel> logLevelFromName(std::string_view name) {
  for (LogLevel l : {LogLevel::Debug, LogLevel::Info, LogLevel::Warning, LogLevel::Error}) {
    if (name == logLevelName(l)) return l;
  }
  return std::nullopt;
}

TerminalSink::~TerminalSink() {
  if (auto c = folder_.finish()) put(c->level, c->text);
}

void TerminalSink::write(LogLevel level, std::string_view line) {
  // Filtered before folding, so a hidden line between two equal shown ones does not break their
  // run.
  if (level < minimum_) return;
  std::optional<RepeatFolder::Closing> closing;
  const bool show = folder_.feed(level, line, closing);
  if (closing) put(closing->level, closing->text);
  if (show) put(level, line);
}

void TerminalSink::put(LogLevel level, std::string_view line) {
  // A string_view need not end in a null, so its length is passed as the precision.
  std::fprintf(stderr, "[%s] %.*s\n", logLevelName(level), static_cast<int>(line.size()),
               line.data());
}

FileSink::FileSink(const std::string& path) : file_(std::fopen(path.c_str(), "a")) {}

FileSink::~FileSink() {
  if (auto c = folder_.finish()) put(c->level, c->text);
  if (file_) std::fclose(file_);
}

void FileSink::write(LogLevel level, std::string_view line) {
  if (!file_) return;
  std::optional<RepeatFolder::Closing> closing;
  const bool show = folder_.feed(level, line, closing);
  if (closing) put(closing->level, closing->text);
  if (show) put(level, line);
}

void FileSink::put(LogLevel level, std::string_view line) {
  if (!file_) return;
  std::fprintf(file_, "[%s] %.*s\n", logLevelName(level), static_cast<int>(line.size()),
               line.data());
  std::fflush(file_);
}

void Log::write(LogLevel level, std::string_view line) {
  LogState& s = state();
  if (!s.enabled) return;
  // Walks the live list, so a sink's write() must not add or remove sinks.
  for (const auto& sink : s.sinks) sink->write(level, line);
}

void Log::setEnabled(bool enabled) {
  state().enabled = enabled;
}
bool Log::enabled() {
  return state().enabled;
}

void Log::addSink(std::shared_ptr<LogSink> sink) {
  state().sinks.push_back(std::move(sink));
}

void Log::removeSink(const std::shared_ptr<LogSink>& sink) {
  auto& sinks = state().sinks;
  sinks.erase(std::remove(sinks.begin(), sinks.end(), sink), sinks.end());
}

void Log::clearSinks() {
  state().sinks.clear();
}

ScopedLogCapture::ScopedLogCapture() : sink_(std::make_shared<CaptureSink>()) {
  Log::addSink(sink_);
}
ScopedLogCapture::~ScopedLogCapture() {
  // Matches by pointer, so other sinks stay; does nothing if clearSinks() already dropped it.
  Log::removeSink(sink_);
}

}  // namespace rh
