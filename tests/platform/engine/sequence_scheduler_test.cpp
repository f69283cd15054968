// The sequence scheduler on its own, on a clock the test moves: when each kind of wait is over,
// and what stopping and a vanished owner do to a sequence's frame.

#include "platform/engine/sequence_scheduler.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine_test_support.h"

namespace rh::engine_test {
namespace {

struct Clock {
  TimeInfo time;
  // One frame: the frame count moves on, game time by `game`, real time by `real`.
  void frame(double game, double real) {
    ++time.frameCount;
    time.gameTime += game;
    time.realTime += real;
  }
};

struct WaitCase {
  const char* what;
  std::function<Sequence(int& steps, bool& flag)> body;
  // Frames of (game, real) seconds; `flag` is set before the frame given by `flagAt` (-1: never).
  std::vector<std::pair<double, double>> frames;
  int flagAt;
  int resumedAfterFrame;  // the frame (1-based) after whose resumeDue the sequence had moved on
};

Sequence waitGame(int& steps, bool&) {
  co_await wait(0.5);
  ++steps;
}
Sequence waitReal(int& steps, bool&) {
  co_await waitRealTime(0.5);
  ++steps;
}
Sequence waitFrame(int& steps, bool&) {
  co_await nextFrame();
  ++steps;
}
Sequence waitUntil(int& steps, bool& flag) {
  co_await until([&flag] { return flag; });
  ++steps;
}

TEST(SequenceScheduler, EachWaitIsOverWhenItsClockSaysSoAndNeverInTheSameFrame) {
  const std::vector<WaitCase> cases = {
      // Game time stands still in the first two frames (time scale 0).
      {"game seconds", waitGame, {{0, 0.3}, {0, 0.3}, {0.3, 0.3}, {0.3, 0.3}}, -1, 4},
      {"real seconds", waitReal, {{0, 0.3}, {0, 0.3}, {0.3, 0.3}}, -1, 2},
      {"next frame", waitFrame, {{0.1, 0.1}, {0.1, 0.1}}, -1, 1},
      {"until", waitUntil, {{0.1, 0.1}, {0.1, 0.1}, {0.1, 0.1}}, 3, 3},
      {"a zero wait still waits a frame",
       [](int& steps, bool&) -> Sequence {
         co_await wait(0.0);
         ++steps;
       },
       {{0.1, 0.1}},
       -1,
       1},
  };
  for (const WaitCase& c : cases) {
    SCOPED_TRACE(c.what);
    Engine engine;
    Component& owner = *engine.createObject("Owner").addComponent<Recorder>();
    Clock clock;
    SequenceScheduler scheduler(clock.time);
    int steps = 0;
    bool flag = false;
    const SequenceId id = scheduler.start(owner, c.body(steps, flag));
    ASSERT_NE(id, 0u);
    scheduler.resumeDue();  // same frame as the start: never
    EXPECT_EQ(steps, 0);
    for (size_t f = 0; f < c.frames.size(); ++f) {
      const int frameNumber = static_cast<int>(f) + 1;
      if (frameNumber == c.flagAt) flag = true;
      clock.frame(c.frames[f].first, c.frames[f].second);
      scheduler.resumeDue();
      EXPECT_EQ(steps, frameNumber >= c.resumedAfterFrame ? 1 : 0) << "after frame " << frameNumber;
    }
    EXPECT_FALSE(scheduler.isRunning(id));
    EXPECT_EQ(scheduler.count(), 0u) << "a finished sequence is dropped";
  }
}

Sequence holdProbe(int& steps) {
  LifeProbe probe;
  for (;;) {
    co_await nextFrame();
    ++steps;
  }
}

TEST(SequenceScheduler, StoppingOrLosingTheOwnerFreesTheFrame) {
  Engine engine;
  LifeProbe::alive = 0;
  Clock clock;
  SequenceScheduler scheduler(clock.time);
  Component& kept = *engine.createObject("Kept").addComponent<Recorder>();
  SceneObject& doomed = engine.createObject("Doomed");
  Component& lost = *doomed.addComponent<Recorder>();
  int keptSteps = 0, lostSteps = 0, stoppedSteps = 0;
  const SequenceId keptId = scheduler.start(kept, holdProbe(keptSteps));
  const SequenceId stoppedId = scheduler.start(kept, holdProbe(stoppedSteps));
  const SequenceId lostId = scheduler.start(lost, holdProbe(lostSteps));
  EXPECT_EQ(LifeProbe::alive, 3);

  scheduler.stop(stoppedId);
  EXPECT_EQ(LifeProbe::alive, 2) << "stopping frees the frame at once";
  engine.destroy(doomed);
  engine.frame(kFrame);  // applies the destroy: the owner's handle is gone
  clock.frame(0.1, 0.1);
  scheduler.resumeDue();
  EXPECT_EQ(LifeProbe::alive, 1) << "a sequence whose owner is gone is freed";
  EXPECT_EQ(keptSteps, 1);
  EXPECT_EQ(lostSteps, 0);
  EXPECT_EQ(stoppedSteps, 0);
  EXPECT_TRUE(scheduler.isRunning(keptId));
  EXPECT_FALSE(scheduler.isRunning(lostId));

  scheduler.stopAll(kept);
  EXPECT_EQ(LifeProbe::alive, 0);
  EXPECT_FALSE(scheduler.isRunning(keptId));
}

// A sequence that stops itself while it runs is destroyed once it suspends, not under its feet.
TEST(SequenceScheduler, ASequenceStoppingItselfIsFreedAfterItSuspends) {
  Engine engine;
  LifeProbe::alive = 0;
  Clock clock;
  SequenceScheduler scheduler(clock.time);
  Component& owner = *engine.createObject("Owner").addComponent<Recorder>();
  SequenceId self = 0;
  int after = 0;
  auto body = [&]() -> Sequence {
    LifeProbe probe;
    co_await nextFrame();
    scheduler.stop(self);
    ++after;  // still runs: the frame lives until the next suspension
    co_await nextFrame();
    ++after;
  };
  self = scheduler.start(owner, body());
  clock.frame(0.1, 0.1);
  scheduler.resumeDue();
  EXPECT_EQ(after, 1);
  EXPECT_EQ(LifeProbe::alive, 0);
  EXPECT_FALSE(scheduler.isRunning(self));
}

}  // namespace
}  // namespace rh::engine_test
