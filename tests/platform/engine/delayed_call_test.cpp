// Delayed calls by name: when they run, what drops or cancels them, and operations that
// schedule themselves again.

#include <gtest/gtest.h>

#include "engine_test_support.h"

namespace rh::engine_test {
namespace {

// Marks the frame number of every run of its operations.
class Caller : public Recorder {
 public:
  // These lists hold the frame number of each run, so one comparison checks both how often an
  // operation ran and when.
  std::vector<uint64_t> pings;
  std::vector<uint64_t> pongs;
  std::vector<uint64_t> chained;
  int ticks = 0;

  // Operations are registered by name in both supported forms, a member function and a lambda. The
  // names are what the tests pass to the scheduler, so a changed name here turns a call into an
  // unknown operation.
  Caller() {
    recordFrames = false;
    defineOperation("ping", &Caller::ping);
    defineOperation("pong", [this](const MessageArg&) { pongs.push_back(now()); });
    defineOperation("tick", &Caller::tick);
    // Asks for a zero-delay call from inside the delayed-call pass, to show whether that call
    // slips into the same pass.
    defineOperation("chain", [this](const MessageArg&) { callLater("chained", 0.0f); });
    defineOperation("chained", [this](const MessageArg&) { chained.push_back(now()); });
  }
  uint64_t now() const { return engine().time().frameCount; }
  void ping() {
    pings.push_back(now());
    // Also written to the journal, so a test can see a run in order with other objects' events.
    note("ping");
  }
  // A one-second clock: each tick schedules the next.
  void tick() {
    ++ticks;
    callLater("tick", 1.0f);
  }
};

using EngineDelayedCalls = EngineTest;

TEST_F(EngineDelayedCalls, RunOnceOnTheFirstFrameTheDelayIsOver) {
  struct Case {
    // With a delay of 0.5 the call is due at 1/60 + 30/60, which is the game time of frame 31. The
    // other delays follow the same sum: 0.1 is six frames, giving frame 7.
    float delay;
    uint64_t frame;
  };
  // Scheduled in frame 1 (game time 1/60) at 1/60 s frames. A delay of 0 runs in the same frame:
  // the delayed-call phase comes after the first-frame callback that asked for it.
  const Case cases[] = {{1.0f, 61}, {0.5f, 31}, {0.1f, 7}, {0.0f, 1}};
  for (const Case& c : cases) {
    // A fresh engine for each case starts the frame count and the game time from zero again.
    Engine e;
    Caller* caller = e.createObject("A").addComponent<Caller>();
    caller->whenFirstFrame = [&](Recorder&) { caller->callLater("ping", c.delay); };
    e.runFrames(120, kFrame);
    EXPECT_EQ(caller->pings, (std::vector<uint64_t>{c.frame})) << "delay " << c.delay;
  }
}

TEST_F(EngineDelayedCalls, StillRunWhileTheObjectIsSwitchedOff) {
  SceneObject& a = engine.createObject("A");
  Caller* c = a.addComponent<Caller>();
  // Scheduled before any frame has run, at game time 0, so 0.1 seconds ends in frame 6 and not in
  // frame 7 as in the test above.
  c->callLater("ping", 0.1f);
  a.setActive(false);
  engine.runFrames(10, kFrame);
  EXPECT_EQ(c->pings, (std::vector<uint64_t>{6}));
}

TEST_F(EngineDelayedCalls, DroppedWhenTheComponentIsDestroyed) {
  Caller* doomed = engine.createObject("A").addComponent<Caller>();
  Caller* survivor = engine.createObject("B").addComponent<Caller>();
  doomed->callLater("ping", 0.1f);
  survivor->callLater("ping", 0.1f);
  // The destroy waits for the next frame, which is why the journal shows B's first frame before A
  // is disabled. Emptying the journal first removes the lines from creating the objects.
  engine.destroy(*doomed);
  takeJournal();
  engine.runFrames(10, kFrame);
  EXPECT_EQ(takeJournal(), (Lines{"B.firstFrame", "A.disabled", "A.destroyed", "B.ping"}));
  EXPECT_EQ(survivor->pings, (std::vector<uint64_t>{6}));
}

TEST_F(EngineDelayedCalls, DroppedWhenASceneLoadDestroysTheComponent) {
  Caller* c = engine.createObject("A").addComponent<Caller>();
  // The raw pointer dangles once the scene load has destroyed the component, while this reference
  // turns empty and can still be asked.
  Ref<Caller> ref = c;
  c->callLater("ping", 0.05f);
  ASSERT_TRUE(engine.loadSceneFromText("Next", R"({"objects": []})"));
  EXPECT_FALSE(ref);
  takeJournal();
  engine.runFrames(10, kFrame);
  EXPECT_TRUE(takeJournal().empty());
}

TEST_F(EngineDelayedCalls, CancelDropsEveryPendingRunOfThatNameOnly) {
  Caller* c = engine.createObject("A").addComponent<Caller>();
  Caller* other = engine.createObject("B").addComponent<Caller>();
  c->callLater("ping", 0.1f);
  c->callLater("ping", 0.2f);
  c->callLater("pong", 0.1f);
  other->callLater("ping", 0.1f);
  EXPECT_TRUE(c->isCallPending("ping"));
  EXPECT_TRUE(c->isAnyCallPending());

  c->cancelCalls("ping");
  EXPECT_FALSE(c->isCallPending("ping"));
  EXPECT_TRUE(c->isCallPending("pong"));
  EXPECT_TRUE(other->isCallPending("ping")) << "another component's call of the same name stays";
  // Twenty frames reach past 0.2 seconds, which is frame 12, so a second ping that survived the
  // cancel would have shown up.
  engine.runFrames(20, kFrame);
  EXPECT_TRUE(c->pings.empty());
  EXPECT_EQ(c->pongs, (std::vector<uint64_t>{6}));
  EXPECT_EQ(other->pings, (std::vector<uint64_t>{6}));
  EXPECT_FALSE(c->isCallPending("pong")) << "not pending once it ran";
  EXPECT_FALSE(c->isAnyCallPending());

  c->callLater("ping", 0.1f);
  c->callLater("pong", 0.1f);
  c->cancelAllCalls();
  EXPECT_FALSE(c->isAnyCallPending());
}

TEST_F(EngineDelayedCalls, AClockThatReschedulesItselfTicksOncePerGameSecond) {
  Caller* c = engine.createObject("A").addComponent<Caller>();
  c->callLater("tick", 1.0f);
  // 600 frames of 1/60 s are 10 game seconds, hence 10 ticks. At time scale 2, 60 frames make 2
  // game seconds, hence 2 more.
  engine.runFrames(600, kFrame);
  EXPECT_EQ(c->ticks, 10);
  engine.setTimeScale(0.0f);
  engine.runFrames(300, kFrame);
  EXPECT_EQ(c->ticks, 10) << "frozen at time scale 0";
  engine.setTimeScale(2.0f);
  engine.runFrames(60, kFrame);
  EXPECT_EQ(c->ticks, 12);
}

TEST_F(EngineDelayedCalls, CallsScheduledDuringTheDelayedCallPassWaitAFrame) {
  Caller* c = engine.createObject("A").addComponent<Caller>();
  c->callLater("chain", 0.0f);
  // Frame 1 runs the outer call, and the inner one is due at once but stays pending until the pass
  // of frame 2.
  engine.frame(kFrame);
  EXPECT_TRUE(c->chained.empty());
  EXPECT_TRUE(c->isCallPending("chained"));
  engine.frame(kFrame);
  EXPECT_EQ(c->chained, (std::vector<uint64_t>{2}));
}

TEST_F(EngineDelayedCalls, AnUnknownOperationLogsAWarningOnce) {
  Caller* c = engine.createObject("Lamp").addComponent<Caller>();
  c->callLater("flicker", 0.0f);
  ScopedLogCapture log;
  // Three frames with a single warning show that the unknown call is dropped after its first try
  // and not repeated each frame.
  engine.runFrames(3, kFrame);
  EXPECT_EQ(warningLines(log.sink()),
            (Lines{"Delayed call \"flicker\": no such operation on \"Lamp\""}));
}

}  // namespace
}  // namespace rh::engine_test
