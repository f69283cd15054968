#pragma once
// Holds the run loop to a frame rate by sleeping (never spinning) until the next frame is due.
//
// Which rate: the player's frame-rate cap when the settings hold one; 60 frames a second when there
// is no vsync or it has no effect (some virtual and offscreen displays accept the swap interval and
// still return at once); with working vsync, just above the display's refresh, so vsync sets the
// pace and the limiter only catches frames that do not swap. Whether vsync works is judged from the
// first frames that swap: swaps that come back faster than the refresh mean it does not.

#include <chrono>
#include <vector>

namespace rh {

class FrameLimiter {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr int kDefaultCap = 60;

  // `vsync`: the window asked for vsync and the driver accepted it. `refreshRate`: the display's
  // refresh in Hz, 0 when unknown.
  FrameLimiter(bool vsync, int refreshRate);

  // The player's cap in frames a second; 0 for the default described above.
  void setGameCap(int framesPerSecond) { gameCap_ = framesPerSecond; }
  // The rate frames are held to now.
  int cap() const;
  bool vsyncWorks() const { return vsyncWorks_; }

  // Call once per frame, after presenting (`swapped`: the frame was presented, not skipped as
  // unchanged): sleeps until the next frame is due.
  void endFrame(bool swapped);
  // As above at a given time, sleeping through `sleep` (tests pass their own).
  template <class Sleep>
  void endFrame(bool swapped, Clock::time_point now, Sleep&& sleep);

 private:
  void judgeVsync(bool swapped, Clock::time_point now);

  bool vsyncWorks_;
  int refreshRate_;
  int gameCap_ = 0;
  bool judged_;
  Clock::time_point lastSwap_{};
  std::vector<double> swapIntervals_;
  Clock::time_point due_{};
  bool started_ = false;
};

template <class Sleep>
void FrameLimiter::endFrame(bool swapped, Clock::time_point now, Sleep&& sleep) {
  if (!judged_) judgeVsync(swapped, now);
  const int rate = cap();
  const auto period = std::chrono::duration_cast<Clock::duration>(
      std::chrono::duration<double>(1.0 / static_cast<double>(rate)));
  // Frames are due on a steady beat; one that ran late starts a new beat instead of rushing
  // the next ones to catch up.
  due_ = started_ ? due_ + period : now + period;
  started_ = true;
  if (due_ < now) due_ = now;
  if (due_ > now) sleep(due_);
}

}  // namespace rh
