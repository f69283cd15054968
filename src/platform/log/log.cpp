#include "platform/log/log.h"

#include <algorithm>

namespace rh {
namespace {

struct LogState {
  bool enabled = true;
  std::vector<std::shared_ptr<LogSink>> sinks;
};

LogState& state() {
  static LogState s;
  return s;
}

}  // namespace

const char* logLevelName(LogLevel level) {
  switch (level) {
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

void TerminalSink::write(LogLevel level, std::string_view line) {
  std::FILE* out = level == LogLevel::Info ? stdout : stderr;
  if (level == LogLevel::Info) {
    std::fprintf(out, "%.*s\n", static_cast<int>(line.size()), line.data());
  } else {
    std::fprintf(out, "[%s] %.*s\n", logLevelName(level), static_cast<int>(line.size()),
                 line.data());
  }
}

FileSink::FileSink(const std::string& path) : file_(std::fopen(path.c_str(), "a")) {}

FileSink::~FileSink() {
  if (file_) std::fclose(file_);
}

void FileSink::write(LogLevel level, std::string_view line) {
  if (!file_) return;
  std::fprintf(file_, "[%s] %.*s\n", logLevelName(level), static_cast<int>(line.size()),
               line.data());
  std::fflush(file_);
}

void Log::write(LogLevel level, std::string_view line) {
  LogState& s = state();
  if (!s.enabled) return;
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
  Log::removeSink(sink_);
}

}  // namespace rh
