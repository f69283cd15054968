/*
 * Keeps the latest frame durations in a ring and computes statistics over them. Once the ring is
 * full add() overwrites the oldest, and the queries read the first count() slots, whose order does
 * not matter to them.
 */
#include "platform/window/frame_times.h"

#include <algorithm>
#include <cmath>

namespace rh {

FrameTimes::FrameTimes(size_t capacity)
    : samples_(capacity > 0 ? capacity : 1, 0.0), scratch_(samples_.size(), 0.0) {}

void FrameTimes::add(double seconds) {
  samples_[next_] = seconds;
  next_ = (next_ + 1) % samples_.size();
  ++count_;
  last_ = seconds;
}

double FrameTimes::percentile(double p) const {
  const size_t n = count();
  if (n == 0) return 0.0;
  // Sorting happens in a copy because samples_ must keep its ring order for add().
  std::copy(samples_.begin(), samples_.begin() + static_cast<std::ptrdiff_t>(n), scratch_.begin());
  const auto end = scratch_.begin() + static_cast<std::ptrdiff_t>(n);
  std::sort(scratch_.begin(), end);
  // The rank may fall between two samples: for 10, 20, 30, 40 and p = 0.5 it is 1.5, giving 25.
  const double at = std::clamp(p, 0.0, 1.0) * static_cast<double>(n - 1);
  const auto lo = static_cast<size_t>(std::floor(at));
  const size_t hi = std::min(lo + 1, n - 1);
  return scratch_[lo] + (scratch_[hi] - scratch_[lo]) * (at - static_cast<double>(lo));
}

double FrameTimes::median() const {
  return percentile(0.5);
}

double FrameTimes::mean() const {
  const size_t n = count();
  if (n == 0) return 0.0;
  double sum = 0.0;
  for (size_t i = 0; i < n; ++i) sum += samples_[i];
  return sum / static_cast<double>(n);
}

double FrameTimes::max() const {
  const size_t n = count();
  return n == 0 ? 0.0
                : *std::max_element(samples_.begin(),
                                    samples_.begin() + static_cast<std::ptrdiff_t>(n));
}

}  // namespace rh
