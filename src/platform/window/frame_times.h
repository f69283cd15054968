#pragma once
// The durations of the last frames (fixed storage), with their median and mean: the inspector's
// frame-time readout and the benchmark's result.

#include <cstddef>
#include <vector>

namespace rh {

class FrameTimes {
 public:
  explicit FrameTimes(size_t capacity);

  void add(double seconds);
  size_t count() const { return count_ < samples_.size() ? count_ : samples_.size(); }
  size_t total() const { return count_; }
  double last() const { return last_; }
  // Over the kept samples; 0 when there are none.
  double median() const;
  double mean() const;
  double percentile(double p) const;  // p in [0, 1]
  double max() const;

 private:
  std::vector<double> samples_;
  mutable std::vector<double> scratch_;
  size_t next_ = 0;
  size_t count_ = 0;
  double last_ = 0.0;
};

}  // namespace rh
