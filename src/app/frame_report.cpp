/*
 * Collects one wall-clock time per frame and turns them into a printed summary. Recording keeps
 * each time for the median, and past start-up also copies the scene name and work breakdown of a
 * frame that is the slowest so far or over budget. Building those texts only for such frames keeps
 * an ordinary frame cheap to record.
 */
#include "app/frame_report.h"

#include <algorithm>

#include "platform/engine/frame_profile.h"

namespace rh {

FrameReport::FrameReport(int64_t expectedFrames) {
  // Reserves at least 65,536 samples, also when expectedFrames is small or negative; a longer run
  // still works but may reallocate.
  seconds_.reserve(static_cast<size_t>(std::max<int64_t>(expectedFrames, 1 << 16)));
}

namespace {

// Phases under a tenth of a millisecond and all but the five costliest sources are left out.
constexpr double kShownPhaseSeconds = 0.0001;
constexpr size_t kShownSources = 9;

std::string breakdownOf(const FrameProfile* profile) {
  return profile ? profile->describe(kShownPhaseSeconds, kShownSources) : std::string();
}

}  // namespace

void FrameReport::add(double seconds, const std::string& scene, const FrameProfile* profile) {
  const int64_t frame = frames();
  seconds_.push_back(seconds);
  // The start-up time is already stored, so it counts in frames() and the median but not among the
  // slow frames.
  if (frame < kStartupFrames) return;
  if (seconds > slowest_.seconds) slowest_ = {frame, seconds, scene, breakdownOf(profile)};
  if (seconds > kBudgetSeconds) over_.push_back({frame, seconds, scene, breakdownOf(profile)});
}

double FrameReport::median() const {
  if (seconds_.empty()) return 0.0;
  std::vector<double> sorted = seconds_;
  // Works on a copy because nth_element reorders it and print needs frame order. With four samples
  // the index is 2: the upper of the two middle values, not their mean.
  auto middle = sorted.begin() + static_cast<std::ptrdiff_t>(sorted.size() / 2);
  std::nth_element(sorted.begin(), middle, sorted.end());
  return *middle;
}

double FrameReport::slowest() const {
  return slowest_.seconds;
}

void FrameReport::print(std::FILE* out) const {
  double startup = 0.0;
  // The bound covers a run without frames, where startup stays 0.
  for (int64_t i = 0; i < std::min<int64_t>(kStartupFrames, frames()); ++i) {
    startup = std::max(startup, seconds_[static_cast<size_t>(i)]);
  }
  std::fprintf(out, "Frame report: %lld frames, median %.3f ms, start-up %.3f ms\n",
               static_cast<long long>(frames()), median() * 1e3, startup * 1e3);
  std::fprintf(out, "Frame report: slowest after start-up %.3f ms (frame %lld, scene \"%s\")\n",
               slowest_.seconds * 1e3, static_cast<long long>(slowest_.frame),
               slowest_.scene.c_str());
  if (!slowest_.breakdown.empty()) {
    std::fprintf(out, "Frame report:   spent (ms): %s\n", slowest_.breakdown.c_str());
  }
  std::fprintf(out, "Frame report: %zu frames over %.0f ms after start-up\n", over_.size(),
               kBudgetSeconds * 1e3);
  for (const Slow& s : over_) {
    std::fprintf(out, "Frame report:   frame %lld: %.3f ms in \"%s\"\n",
                 static_cast<long long>(s.frame), s.seconds * 1e3, s.scene.c_str());
    if (!s.breakdown.empty())
      std::fprintf(out, "Frame report:     spent (ms): %s\n", s.breakdown.c_str());
  }
}

}  // namespace rh
