#pragma once
// One digital control (a named button or a key): the state fed to it between frames, and the
// state latched for the current frame.
//
// Each latch applies at most one change, so every press shows up as held and "down" for at
// least one frame, and its release as "up" on a later frame: a press and release that both
// arrive between two frames read as down on the next frame and up on the one after. Rapid
// repeats within one gap beyond the first press-release pair are merged into it.

#include <cstdint>

namespace rh {

class ButtonLatch {
 public:
  void press() {
    if (raw_) return;
    raw_ = true;
    queueChange();
  }
  void release() {
    if (!raw_) return;
    raw_ = false;
    queueChange();
  }
  // At the start of a frame: applies the oldest queued change.
  void latch() {
    down_ = up_ = false;
    if (pendingChanges_ == 0) return;
    --pendingChanges_;
    held_ = !held_;
    (held_ ? down_ : up_) = true;
  }

  bool held() const { return held_; }
  bool down() const { return down_; }
  bool up() const { return up_; }
  // As fed, ahead of latching.
  bool rawHeld() const { return raw_; }

 private:
  void queueChange() {
    // Changes alternate, so dropping a pair keeps the final state right.
    if (++pendingChanges_ > 2) pendingChanges_ -= 2;
  }

  bool raw_ = false;
  bool held_ = false;
  bool down_ = false;
  bool up_ = false;
  uint8_t pendingChanges_ = 0;
};

}  // namespace rh
