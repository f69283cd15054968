#pragma once
// The debug log: plain text lines at four levels, a global on/off switch, and sinks.
// One process-wide log, because game code and the engine both write to it from anywhere.

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rh {

// Debug is for the traces of single game events (a door opened, a prop demolished) that a
// player never needs on the terminal but a test run or a bug hunt asks for.
enum class LogLevel { Debug, Info, Warning, Error };

const char* logLevelName(LogLevel level);

// Folds a run of identical lines into the first one and a count, so that a line logged every
// frame does not bury the rest: feed() says whether to write the line, and hands back the
// "… repeated N more times" line that closes the run before a different line.
class RepeatFolder {
 public:
  struct Closing {
    LogLevel level;
    std::string text;
  };
  bool feed(LogLevel level, std::string_view line, std::optional<Closing>& closing);
  std::optional<Closing> finish();  // the count of a run still open

 private:
  LogLevel level_ = LogLevel::Info;
  std::string last_;
  bool any_ = false;
  long long repeats_ = 0;
};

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

// Writes lines at `minimum` and above to stderr as "[level] text", folding repeats. Standard
// output is left to what the program prints on purpose (help, benchmark results).
class TerminalSink : public LogSink {
 public:
  explicit TerminalSink(LogLevel minimum = LogLevel::Warning) : minimum_(minimum) {}
  ~TerminalSink() override;
  void write(LogLevel level, std::string_view line) override;

 private:
  void put(LogLevel level, std::string_view line);
  LogLevel minimum_;
  RepeatFolder folder_;
};

// Appends every line to a file as "[level] text", folding repeats and flushing each line so a
// crash loses nothing already logged.
class FileSink : public LogSink {
 public:
  explicit FileSink(const std::string& path);
  ~FileSink() override;
  FileSink(const FileSink&) = delete;
  FileSink& operator=(const FileSink&) = delete;
  bool isOpen() const { return file_ != nullptr; }
  void write(LogLevel level, std::string_view line) override;

 private:
  void put(LogLevel level, std::string_view line);
  std::FILE* file_ = nullptr;
  RepeatFolder folder_;
};

// "debug", "info", "warning" or "error"; nullopt for any other name.
std::optional<LogLevel> logLevelFromName(std::string_view name);

class Log {
 public:
  static void debug(std::string_view line) { write(LogLevel::Debug, line); }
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
