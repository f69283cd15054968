#pragma once
// The headless host's frame-time report (--frame-report): how long each frame's work took on
// the wall clock, printed when the run ends: the median, the slowest frames and every frame over
// the budget outside start-up, each with the scene it ran in. Start-up is the run's first frame,
// in which the first scene's objects all start. With a frame profile given (--frame-breakdown),
// each of those frames also says what it did: its phases and the sources of work that took the
// most time.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace rh {

class FrameProfile;

class FrameReport {
 public:
  static constexpr double kBudgetSeconds = 0.008;
  static constexpr int64_t kStartupFrames = 1;

  // Room for `expectedFrames` samples up front, so recording does not allocate as it runs.
  explicit FrameReport(int64_t expectedFrames);

  // One frame's time; `scene` is only read when the frame is over the budget or the slowest so
  // far, and so is `profile` (that frame's profile, or null).
  void add(double seconds, const std::string& scene, const FrameProfile* profile = nullptr);
  int64_t frames() const { return static_cast<int64_t>(seconds_.size()); }
  double median() const;
  double slowest() const;  // outside start-up
  size_t overBudget() const { return over_.size(); }

  // The report's lines, to `out`.
  void print(std::FILE* out) const;

 private:
  struct Slow {
    int64_t frame;
    double seconds;
    std::string scene;
    std::string breakdown;  // empty without a profile
  };
  std::vector<double> seconds_;
  std::vector<Slow> over_;  // outside start-up
  Slow slowest_{-1, 0.0, "", ""};
};

}  // namespace rh
