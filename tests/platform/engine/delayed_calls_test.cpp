// The delayed-call scheduler on its own, on a clock the test moves.

#include "platform/engine/delayed_calls.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine_test_support.h"

namespace rh::engine_test {
namespace {

// Counts its "ring" operation; "again" schedules itself once more.
class Bell : public Component {
 public:
  int rings = 0;
  // Not owned. The fixture sets it right after creating the bell, and it must be set before the
  // "again" operation runs.
  DelayedCalls* calls = nullptr;
  Bell() {
    defineOperation("ring", [this](const MessageArg&) { ++rings; });
    defineOperation("again", [this](const MessageArg&) {
      ++rings;
      calls->schedule(*this, "again", 0.0);
    });
  }
};

// Puts a scheduler on a clock of its own, separate from the engine's. The engine only hosts the
// components, so running its frames does not move this clock. The time is declared before the
// scheduler because the scheduler is built on it and reads it in each pass.
struct Fixture {
  Engine engine;
  TimeInfo time;
  DelayedCalls calls{time};
  Bell& bell = *engine.createObject("Bell").addComponent<Bell>();
  Fixture() { bell.calls = &calls; }
  // The clock moves before the pass runs, so a call due exactly at the new time runs in this same
  // step.
  void advance(double seconds) {
    ++time.frameCount;
    time.gameTime += seconds;
    calls.runDue();
  }
};

TEST(DelayedCalls, ACallRunsOnceItsGameTimeHasCome) {
  struct Case {
    const char* what;
    double delay;
    std::vector<double> steps;  // game seconds per pass
    std::vector<int> rings;     // rings after each pass
  };
  // Two steps of 0.25 add up to exactly 0.5, so the first case also shows that a call runs when
  // its time is reached, not only once it is passed. In the second case passes without game time
  // leave the call waiting.
  const std::vector<Case> cases = {
      {"on time", 0.5, {0.25, 0.25, 0.25}, {0, 1, 1}},
      {"paused game time holds it", 0.5, {0.0, 0.0, 0.5}, {0, 0, 1}},
      {"negative means next pass", -3.0, {0.0}, {1}},
      {"not a number means next pass", std::nan(""), {0.0}, {1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fixture f;
    f.calls.schedule(f.bell, "ring", c.delay);
    EXPECT_TRUE(f.calls.isPending(f.bell, "ring"));
    for (size_t i = 0; i < c.steps.size(); ++i) {
      f.advance(c.steps[i]);
      EXPECT_EQ(f.bell.rings, c.rings[i]) << "pass " << i;
    }
    EXPECT_FALSE(f.calls.isAnyPending(f.bell));
  }
}

TEST(DelayedCalls, ACallScheduledWhileCallsRunWaitsForTheNextPass) {
  Fixture f;
  f.calls.schedule(f.bell, "again", 0.0);
  // The call schedules itself with no delay, so a pass that also took new calls would never end.
  // One ring per pass proves it stops.
  f.advance(0.1);
  EXPECT_EQ(f.bell.rings, 1);
  EXPECT_TRUE(f.calls.isPending(f.bell, "again"));
  f.advance(0.1);
  EXPECT_EQ(f.bell.rings, 2);
}

TEST(DelayedCalls, CancelledAndOrphanedCallsNeverRun) {
  Fixture f;
  Bell& other = *f.engine.createObject("Other").addComponent<Bell>();
  f.calls.schedule(f.bell, "ring", 0.1);
  f.calls.schedule(f.bell, "again", 0.1);
  f.calls.schedule(other, "ring", 0.1);
  f.calls.cancel(f.bell, "ring");
  EXPECT_FALSE(f.calls.isPending(f.bell, "ring"));
  EXPECT_TRUE(f.calls.isPending(f.bell, "again"));
  f.calls.cancelAll(f.bell);
  EXPECT_FALSE(f.calls.isAnyPending(f.bell));
  // The call aimed at this component was not cancelled. It has to be dropped by the pass itself,
  // which finds its target gone, and the count of zero then shows nothing is left behind.
  f.engine.destroy(other.object());
  f.engine.frame(kFrame);  // the destroy is applied: the call's target is gone
  f.advance(0.2);
  EXPECT_EQ(f.bell.rings, 0);
  EXPECT_EQ(f.calls.count(), 0u) << "dropped calls are freed";
}

TEST(DelayedCalls, AnUnknownOperationIsReportedAndDropped) {
  Fixture f;
  auto log = std::make_shared<CaptureSink>();
  // The log is shared by the whole program, so the sink is removed before the checks. Otherwise it
  // would go on collecting lines from later tests.
  Log::addSink(log);
  f.calls.schedule(f.bell, "whistle", 0.0);
  f.advance(0.1);
  // The second pass would warn again if the unknown call were still queued.
  f.advance(0.1);
  Log::removeSink(log);
  EXPECT_EQ(warningLines(*log), (Lines{"Delayed call \"whistle\": no such operation on \"Bell\""}));
  EXPECT_EQ(f.calls.count(), 0u);
}

}  // namespace
}  // namespace rh::engine_test
