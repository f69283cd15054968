#include "platform/window/frame_limiter.h"

#include <algorithm>
#include <thread>

namespace rh {
namespace {

// Frames looked at before deciding whether vsync paces them (the first few are start-up).
constexpr size_t kSkippedFrames = 10;
constexpr size_t kJudgedFrames = 30;
// Swaps that wait for the display come no faster than this share of the refresh period.
constexpr double kPacedShare = 0.97;

}  // namespace

FrameLimiter::FrameLimiter(bool vsync, int refreshRate)
    : vsyncWorks_(vsync),
      refreshRate_(refreshRate > 0 ? refreshRate : kDefaultCap),
      judged_(!vsync) {
  swapIntervals_.reserve(kSkippedFrames + kJudgedFrames);
}

int FrameLimiter::cap() const {
  if (gameCap_ > 0) return gameCap_;
  if (!vsyncWorks_) return kDefaultCap;
  return refreshRate_ + std::max(1, refreshRate_ / 10);
}

void FrameLimiter::judgeVsync(bool swapped, Clock::time_point now) {
  if (!swapped) {
    lastSwap_ = {};  // an interval over a skipped frame says nothing about the swap
    return;
  }
  if (lastSwap_ != Clock::time_point{}) {
    swapIntervals_.push_back(std::chrono::duration<double>(now - lastSwap_).count());
  }
  lastSwap_ = now;
  if (swapIntervals_.size() < kSkippedFrames + kJudgedFrames) return;
  std::vector<double> judged(swapIntervals_.begin() + kSkippedFrames, swapIntervals_.end());
  std::nth_element(judged.begin(), judged.begin() + judged.size() / 2, judged.end());
  // Meanwhile the limiter held frames to just above the refresh rate: swaps that waited for
  // the display come at the refresh period, ones that did not come at the limiter's beat.
  vsyncWorks_ = judged[judged.size() / 2] >= kPacedShare / refreshRate_;
  judged_ = true;
  swapIntervals_ = {};
}

void FrameLimiter::endFrame(bool swapped) {
  endFrame(swapped, Clock::now(),
           [](Clock::time_point until) { std::this_thread::sleep_until(until); });
}

}  // namespace rh
