// The frame's clock: time scale, fixed physics steps by accumulator, the step cap and the time
// readings.

#include <gtest/gtest.h>

#include <limits>

#include "engine_test_support.h"

namespace rh::engine_test {
namespace {

using EngineFrameTime = EngineTest;

// Counts what a frozen clock must hold back: timed sequence resumes and delayed calls.
class Waiter : public Component {
 public:
  int resumed = 0;
  int called = 0;
  Waiter() {
    defineOperation("ping", [this](const MessageArg&) { ++called; });
  }
  Sequence waitHalfSecond() {
    co_await wait(0.5);
    ++resumed;
  }
};

TEST_F(EngineFrameTime, TimeScaleZeroFreezesWaitsCallsAndStepsButNotFrames) {
  SceneObject& a = engine.createObject("A");
  StepRecorder* steps = a.addComponent<StepRecorder>();
  Waiter* w = a.addComponent<Waiter>();
  engine.frame(kFrame);
  const int stepsBefore = steps->steps;
  const int framesBefore = steps->frames;
  w->startSequence(w->waitHalfSecond());
  w->callLater("ping", 0.5f);
  engine.setTimeScale(0.0f);
  const TimeInfo before = engine.time();

  engine.runFrames(120, kFrame);
  const TimeInfo& t = engine.time();
  EXPECT_EQ(t.frameCount, before.frameCount + 120);
  EXPECT_NEAR(t.realTime, before.realTime + 2.0, 1e-9);
  EXPECT_DOUBLE_EQ(t.gameTime, before.gameTime);
  EXPECT_DOUBLE_EQ(t.frameTime, 0.0);
  EXPECT_DOUBLE_EQ(t.realFrameTime, kFrame);
  EXPECT_EQ(steps->frames, framesBefore + 120) << "per-frame callbacks keep running";
  EXPECT_EQ(steps->steps, stepsBefore);
  EXPECT_EQ(w->resumed, 0);
  EXPECT_EQ(w->called, 0);
  EXPECT_TRUE(w->isCallPending("ping"));

  engine.setTimeScale(1.0f);
  engine.runFrames(30, kFrame);
  EXPECT_EQ(w->resumed, 1);
  EXPECT_EQ(w->called, 1);
  EXPECT_GT(steps->steps, stepsBefore);
}

// Runs `frames` frames of `dt` and returns the number of fixed steps in each.
std::vector<int> stepsPerFrame(Engine& engine, StepRecorder& s, int frames, double dt) {
  std::vector<int> out;
  for (int i = 0; i < frames; ++i) {
    const int before = s.steps;
    engine.frame(dt);
    out.push_back(s.steps - before);
  }
  return out;
}

TEST_F(EngineFrameTime, SixtyHertzFramesGiveFiveStepsEverySixFrames) {
  StepRecorder* s = engine.createObject("A").addComponent<StepRecorder>();
  engine.frame(0.0);  // first frame: the component joins the step list
  EXPECT_EQ(stepsPerFrame(engine, *s, 12, kFrame),
            (std::vector<int>{0, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1}));
  // Rounding must not drift over a long run: ten seconds are exactly 500 steps.
  const int before = s->steps;
  engine.runFrames(600, kFrame);
  EXPECT_EQ(s->steps - before, 500);
}

TEST_F(EngineFrameTime, ALongFrameRunsSeveralStepsAndCarriesTheRemainder) {
  StepRecorder* s = engine.createObject("A").addComponent<StepRecorder>();
  engine.frame(0.0);
  EXPECT_EQ(stepsPerFrame(engine, *s, 1, 0.05), (std::vector<int>{2}));
  // 0.01 is carried: 0.009 more is not yet a step, 0.001 after that is.
  EXPECT_EQ(stepsPerFrame(engine, *s, 1, 0.009), (std::vector<int>{0}));
  EXPECT_EQ(stepsPerFrame(engine, *s, 1, 0.001), (std::vector<int>{1}));
}

TEST_F(EngineFrameTime, StepsFollowScaledTime) {
  StepRecorder* s = engine.createObject("A").addComponent<StepRecorder>();
  engine.frame(0.0);
  engine.setTimeScale(0.5f);
  EXPECT_EQ(stepsPerFrame(engine, *s, 3, 0.04), (std::vector<int>{1, 1, 1}));
  engine.setTimeScale(2.0f);
  EXPECT_EQ(stepsPerFrame(engine, *s, 1, 0.04), (std::vector<int>{4}));
}

TEST_F(EngineFrameTime, StepCapLimitsAStallAndDropsTheBacklog) {
  StepRecorder* s = engine.createObject("A").addComponent<StepRecorder>();
  engine.frame(0.0);
  const int cap = engine.time().maxPhysicsStepsPerFrame;
  EXPECT_EQ(stepsPerFrame(engine, *s, 1, 1.0), (std::vector<int>{cap}));
  // The 42 steps beyond the cap are not caught up later: 50 frames of one step each stay
  // within one step of 50.
  const int before = s->steps;
  engine.runFrames(50, 0.02);
  EXPECT_GE(s->steps - before, 50);
  EXPECT_LE(s->steps - before, 51);
}

TEST_F(EngineFrameTime, TimeReadingsScaledAndReal) {
  engine.setTimeScale(0.5f);
  engine.runFrames(10, 0.1);
  const TimeInfo& t = engine.time();
  EXPECT_EQ(t.frameCount, 10u);
  EXPECT_NEAR(t.realTime, 1.0, 1e-9);
  EXPECT_NEAR(t.gameTime, 0.5, 1e-9);
  EXPECT_NEAR(t.sceneTime, 0.5, 1e-9);
  EXPECT_NEAR(t.frameTime, 0.05, 1e-9);
  EXPECT_NEAR(t.realFrameTime, 0.1, 1e-9);
  EXPECT_NEAR(engine.deltaTime(), 0.05, 1e-9) << "outside a step deltaTime is the frame's";

  ASSERT_TRUE(engine.loadSceneFromText("Next", R"({"objects": []})"));
  EXPECT_DOUBLE_EQ(engine.time().sceneTime, 0.0) << "scene time restarts with each scene";
  EXPECT_NEAR(engine.time().gameTime, 0.5, 1e-9);
  engine.frame(0.1);
  EXPECT_NEAR(engine.time().sceneTime, 0.05, 1e-9);
  EXPECT_NEAR(engine.time().gameTime, 0.55, 1e-9);
}

TEST_F(EngineFrameTime, BadFrameTimesAndTimeScalesAreRefused) {
  ScopedLogCapture log;
  engine.setTimeScale(-1.0f);
  engine.setTimeScale(std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(engine.timeScale(), 1.0f);
  EXPECT_EQ(warningLines(log.sink()).size(), 2u);
  engine.frame(-1.0);
  engine.frame(std::numeric_limits<double>::infinity());
  EXPECT_EQ(engine.time().frameCount, 2u);
  EXPECT_DOUBLE_EQ(engine.time().gameTime, 0.0);
  EXPECT_DOUBLE_EQ(engine.time().realTime, 0.0);
}

}  // namespace
}  // namespace rh::engine_test
