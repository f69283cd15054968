#pragma once
// The debug log: plain text lines at three levels, a global on/off switch, and sinks.
// One process-wide log, because game code and the engine both write to it from anywhere.

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rh {

enum class LogLevel { Info, Warning, Error };

const char* logLevelName(LogLevel level);

class LogSink {
 public:
  virtual ~LogSink() = default;
  virtual void write(LogLevel level, std::string_view line) = 0;
};

// Keeps every line in memory; tests read it.
class CaptureSink : public LogSink {
 public:
  struct Entry {
    LogLevel level;
    std::string text;
  };
  void write(LogLevel level, std::string_view line) override;
  const std::vector<Entry>& entries() const { return entries_; }
  bool contains(std::string_view text) const;  // any line equal to text
  bool containsSubstring(std::string_view text) const;
  int count(std::string_view text) const;  // lines equal to text
  void clear() { entries_.clear(); }

 private:
  std::vector<Entry> entries_;
};

// Writes to stderr (warnings and errors) and stdout (info).
class TerminalSink : public LogSink {
 public:
  void write(LogLevel level, std::string_view line) override;
};

// Appends to a file, flushing each line so a crash loses nothing already logged.
class FileSink : public LogSink {
 public:
  explicit FileSink(const std::string& path);
  ~FileSink() override;
  FileSink(const FileSink&) = delete;
  FileSink& operator=(const FileSink&) = delete;
  bool isOpen() const { return file_ != nullptr; }
  void write(LogLevel level, std::string_view line) override;

 private:
  std::FILE* file_ = nullptr;
};

class Log {
 public:
  static void info(std::string_view line) { write(LogLevel::Info, line); }
  static void warning(std::string_view line) { write(LogLevel::Warning, line); }
  static void error(std::string_view line) { write(LogLevel::Error, line); }
  static void write(LogLevel level, std::string_view line);

  // The global switch: when off, nothing reaches any sink.
  static void setEnabled(bool enabled);
  static bool enabled();

  static void addSink(std::shared_ptr<LogSink> sink);
  static void removeSink(const std::shared_ptr<LogSink>& sink);
  static void clearSinks();
};

// Installs a capture sink for the lifetime of the object (tests).
class ScopedLogCapture {
 public:
  ScopedLogCapture();
  ~ScopedLogCapture();
  ScopedLogCapture(const ScopedLogCapture&) = delete;
  ScopedLogCapture& operator=(const ScopedLogCapture&) = delete;
  CaptureSink& sink() { return *sink_; }
  CaptureSink* operator->() { return sink_.get(); }

 private:
  std::shared_ptr<CaptureSink> sink_;
};

}  // namespace rh
