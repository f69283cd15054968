/*
 * Stores log lines in a fixed ring under a mutex, where next_ is the slot to overwrite and count_
 * the number written since the last clear.
 */
#include "platform/window/ring_log_sink.h"

#include <algorithm>
#include <cstring>

namespace rh {

void RingLogSink::write(LogLevel level, std::string_view line) {
  std::lock_guard lock(mutex_);
  Line& l = lines_[next_];
  l.level = level;
  size_t length = std::min(line.size(), kLineBytes);
  // A cut line ends on a whole UTF-8 character.
  if (length < line.size()) {
    while (length > 0 && (static_cast<unsigned char>(line[length]) & 0xC0) == 0x80) --length;
  }
  l.length = length;
  std::memcpy(l.text.data(), line.data(), l.length);
  next_ = (next_ + 1) % kCapacity;
  ++count_;
}

size_t RingLogSink::total() const {
  std::lock_guard lock(mutex_);
  return count_;
}

void RingLogSink::clear() {
  std::lock_guard lock(mutex_);
  // The old text stays in its slots; a zero count is what hides it from forEach.
  next_ = count_ = 0;
}

}  // namespace rh
