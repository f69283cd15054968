#pragma once
// Keeps the last lines of the log in fixed storage for the debug inspector. Lines longer than
// kLineBytes are cut. Writing never allocates, and may come from any thread.

#include <array>
#include <cstddef>
#include <mutex>
#include <string_view>

#include "platform/log/log.h"

namespace rh {

class RingLogSink : public LogSink {
 public:
  static constexpr size_t kCapacity = 512;
  static constexpr size_t kLineBytes = 256;

  void write(LogLevel level, std::string_view line) override;

  // Calls visit(level, text) for the kept lines, oldest first.
  template <class F>
  void forEach(F&& visit) const {
    std::lock_guard lock(mutex_);
    const size_t n = count_ < kCapacity ? count_ : kCapacity;
    const size_t first = count_ < kCapacity ? 0 : next_;
    for (size_t i = 0; i < n; ++i) {
      const Line& l = lines_[(first + i) % kCapacity];
      visit(l.level, std::string_view(l.text.data(), l.length));
    }
  }
  // Lines written so far (kept or not).
  size_t total() const;
  void clear();

 private:
  struct Line {
    LogLevel level = LogLevel::Info;
    size_t length = 0;
    std::array<char, kLineBytes> text{};
  };

  mutable std::mutex mutex_;
  std::array<Line, kCapacity> lines_{};
  size_t next_ = 0;
  size_t count_ = 0;
};

}  // namespace rh
