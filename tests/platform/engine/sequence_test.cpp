// Timed sequences: when each kind of wait resumes, and when a sequence is stopped.

#include <gtest/gtest.h>

#include <memory>

#include "engine_test_support.h"

namespace rh::engine_test {
namespace {

// Runs sequences and marks the frame number at each step of them.
class Sequencer : public Recorder {
 public:
  // Frame numbers in the order the steps ran. Tests compare the whole list, so an extra resume
  // fails them just as a missing one does.
  std::vector<uint64_t> marks;
  bool flag = false;

  // The count is 0 until the engine has run its first frame, so a step run before that marks 0.
  uint64_t now() const { return engine().time().frameCount; }

  // The first mark is made inside startSequence, the second after the wait, so the pair shows both
  // ends. The note also puts the resume in the journal, where its place among the callbacks can be
  // checked.
  Sequence waitSeconds(double seconds) {
    marks.push_back(now());
    co_await wait(seconds);
    marks.push_back(now());
    note("resumed");
  }
  Sequence waitReal(double seconds) {
    co_await waitRealTime(seconds);
    marks.push_back(now());
  }
  // Each pass suspends before it marks, so the frame in which the sequence starts is not among the
  // marks.
  Sequence frameSteps(int count) {
    for (int i = 0; i < count; ++i) {
      co_await nextFrame();
      marks.push_back(now());
    }
  }
  Sequence untilFlag() {
    // The condition reads the member through `this` at each check, so a test can set `flag`
    // between frames and the next check sees it.
    co_await until([this] { return flag; });
    marks.push_back(now());
  }
  Sequence afterSequence(SequenceId other) {
    co_await waitForSequence(other);
    marks.push_back(now());
  }
  // Holds a probe across its waits, to show when its locals are destroyed.
  Sequence guarded(double seconds) {
    // The probe is a local of the coroutine, so it lives in the coroutine's frame.
    // LifeProbe::alive therefore goes up when the body gets here and comes down only when that
    // frame is destroyed.
    LifeProbe probe;
    co_await wait(seconds);
    marks.push_back(now());
  }
  Sequence guardedForever() {
    LifeProbe probe;
    for (;;) {
      co_await nextFrame();
      marks.push_back(now());
    }
  }
  Sequence switchOffOwnObject() {
    LifeProbe probe;
    co_await nextFrame();
    // This switches off the object whose sequence is executing this very line, so the frame cannot
    // be freed before the next co_await.
    object().setActive(false);
    marks.push_back(now());  // the sequence runs on to its next wait
    co_await nextFrame();
    marks.push_back(0);  // never reached
  }
  Sequence destroyOwnObject() {
    LifeProbe probe;
    co_await nextFrame();
    engine().destroy(object());
    co_await nextFrame();
    marks.push_back(0);  // never reached
  }
  // The token is taken by value, so the coroutine's frame owns a share of it. Its use count tells
  // whether that frame still exists, and its value whether the body got past the wait.
  Sequence holdToken(std::shared_ptr<int> token) {
    co_await nextFrame();
    ++*token;
  }
};

using EngineSequences = EngineTest;

struct WaitCase {
  double seconds;
  float timeScale;
  uint64_t resumeFrame;
};

// The waits start in frame 1, so the resume frame is 1 plus the frames needed: 0.1 s is 6 frames,
// giving 7. At time scale 0.5 each frame adds only 1/120 s of game time, so 1 s takes 120 frames
// and ends in 121.
TEST_F(EngineSequences, WaitResumesOnTheFirstFrameOnWhichTheGameTimeWaitedIsOver) {
  // Started in frame 1 at 1/60 s frames: wait(s) is over once game time has advanced by s.
  const WaitCase cases[] = {
      {1.0, 1.0f, 61},   {0.5, 1.0f, 31}, {0.1, 1.0f, 7},
      {kFrame, 1.0f, 2}, {0.0, 1.0f, 2},  // never in the frame it suspended in
      {1.0, 0.5f, 121},
  };
  for (const WaitCase& c : cases) {
    // A new engine for each case starts the frame count at 0 again, which the expected frame
    // numbers rely on.
    Engine e;
    e.setTimeScale(c.timeScale);
    Sequencer* s = e.createObject("A").addComponent<Sequencer>();
    // Starting from the component's first per-frame callback puts the start in frame 1. Calling
    // startSequence directly here would mark 0 and move each resume one frame earlier.
    s->whenFirstFrame = [&](Recorder&) { s->startSequence(s->waitSeconds(c.seconds)); };
    // 200 frames go well past the latest expected resume, 121, so a late resume shows up as a
    // wrong number and not as a missing mark.
    e.runFrames(200, kFrame);
    EXPECT_EQ(s->marks, (std::vector<uint64_t>{1, c.resumeFrame}))
        << "wait(" << c.seconds << ") at time scale " << c.timeScale;
  }
}

TEST_F(EngineSequences, RealTimeWaitIgnoresTheTimeScale) {
  Sequencer* s = engine.createObject("A").addComponent<Sequencer>();
  // At scale 0 game time stands still, so a wait on game time would not end. The real-time wait of
  // 60 frames from frame 1 still ends in 61.
  engine.setTimeScale(0.0f);
  s->whenFirstFrame = [&](Recorder&) { s->startSequence(s->waitReal(1.0)); };
  engine.runFrames(100, kFrame);
  EXPECT_EQ(s->marks, (std::vector<uint64_t>{61}));
}

TEST_F(EngineSequences, ResumesAfterThePerFrameCallbacksOfItsFrame) {
  Sequencer* s = engine.createObject("A").addComponent<Sequencer>();
  s->whenFirstFrame = [&](Recorder&) { s->startSequence(s->waitSeconds(kFrame)); };
  engine.frame(kFrame);
  // Empties the journal of the first frame's lines, so that the check below sees the second frame
  // alone.
  takeJournal();
  engine.frame(kFrame);
  EXPECT_EQ(takeJournal(), (Lines{"A.frame", "A.resumed"}));
}

TEST_F(EngineSequences, RunsAtOnceUpToItsFirstWaitAndReportsWhetherItIsRunning) {
  Sequencer* s = engine.createObject("A").addComponent<Sequencer>();
  // Started before any frame has run, so the wait counts from frame 0: 0.05 s is three frames of
  // 1/60 s, and the second mark is 3.
  const SequenceId id = s->startSequence(s->waitSeconds(0.05));
  EXPECT_NE(id, 0u);
  EXPECT_EQ(s->marks, (std::vector<uint64_t>{0})) << "the body ran before startSequence returned";
  EXPECT_TRUE(engine.isSequenceRunning(id));
  engine.runFrames(3, kFrame);
  EXPECT_EQ(s->marks, (std::vector<uint64_t>{0, 3}));
  EXPECT_FALSE(engine.isSequenceRunning(id));
}

TEST_F(EngineSequences, NextFrameResumesOnEachFollowingFrame) {
  Sequencer* s = engine.createObject("A").addComponent<Sequencer>();
  s->whenFirstFrame = [&](Recorder&) { s->startSequence(s->frameSteps(3)); };
  // Six frames are more than the three steps need, so a sequence that kept running after its end
  // would add marks.
  engine.runFrames(6, kFrame);
  EXPECT_EQ(s->marks, (std::vector<uint64_t>{2, 3, 4}));
}

TEST_F(EngineSequences, UntilResumesOnTheFirstFrameTheConditionHolds) {
  Sequencer* s = engine.createObject("A").addComponent<Sequencer>();
  s->startSequence(s->untilFlag());
  engine.runFrames(4, kFrame);
  EXPECT_TRUE(s->marks.empty());
  // Set between frames 4 and 5. The sequence does not react to the assignment itself; it moves on
  // when the condition is next checked, in frame 5.
  s->flag = true;
  engine.runFrames(3, kFrame);
  EXPECT_EQ(s->marks, (std::vector<uint64_t>{5}));
}

TEST_F(EngineSequences, WaitingForAnotherSequenceResumesWhenItFinishesOrIsStopped) {
  Sequencer* s = engine.createObject("A").addComponent<Sequencer>();
  s->whenFirstFrame = [&](Recorder&) {
    // This one must be started first: sequences resume in start order, so it has already finished
    // when the waiting one gets its turn in frame 7. The marks are its start, its end, and the
    // waiter's resume.
    const SequenceId first = s->startSequence(s->waitSeconds(0.1));  // over in frame 7
    s->startSequence(s->afterSequence(first));
  };
  engine.runFrames(10, kFrame);
  EXPECT_EQ(s->marks, (std::vector<uint64_t>{1, 7, 7})) << "in start order, in the same frame";

  Sequencer* t = engine.createObject("B").addComponent<Sequencer>();
  const SequenceId forever = t->startSequence(t->untilFlag());
  t->startSequence(t->afterSequence(forever));
  engine.runFrames(3, kFrame);
  EXPECT_TRUE(t->marks.empty());
  // Ten frames ran above and three here, so the stop falls after frame 13. The waiter is not
  // resumed inside stopSequence but in the next frame, 14.
  t->stopSequence(forever);
  engine.frame(kFrame);
  EXPECT_EQ(t->marks, (std::vector<uint64_t>{14}));
}

TEST_F(EngineSequences, SwitchingTheObjectOffStopsItAndDestroysItsLocals) {
  SceneObject& a = engine.createObject("A");
  Sequencer* s = a.addComponent<Sequencer>();
  const SequenceId id = s->startSequence(s->guardedForever());
  engine.runFrames(2, kFrame);
  EXPECT_EQ(LifeProbe::alive, 1);
  // Switching off frees the coroutine inside the call, unlike engine.destroy, which leaves it
  // alive until the end of the frame.
  a.setActive(false);
  EXPECT_EQ(LifeProbe::alive, 0) << "stopped at once";
  EXPECT_FALSE(engine.isSequenceRunning(id));
  a.setActive(true);
  engine.runFrames(3, kFrame);
  EXPECT_EQ(s->marks, (std::vector<uint64_t>{1, 2})) << "a stopped sequence does not come back";
}

TEST_F(EngineSequences, SwitchingAParentOffStopsTheSequencesOfTheSubtree) {
  SceneObject& p = engine.createObject("P");
  Sequencer* s = engine.createObject("C", &p).addComponent<Sequencer>();
  s->startSequence(s->guarded(10.0));
  // The sequence belongs to the child, while only the parent is switched off. The child counts as
  // inactive through its parent, and that is enough to stop it.
  p.setActive(false);
  EXPECT_EQ(LifeProbe::alive, 0);
}

TEST_F(EngineSequences, DestroyingTheObjectOrTheComponentStopsItAtTheEndOfTheFrame) {
  for (const bool wholeObject : {true, false}) {
    // Both passes share one engine and one static counter, so the count starts again from 0 for
    // each way of destroying.
    LifeProbe::alive = 0;
    SceneObject& a = engine.createObject("A");
    Sequencer* s = a.addComponent<Sequencer>();
    s->startSequence(s->guarded(10.0));
    if (wholeObject) {
      engine.destroy(a);
    } else {
      engine.destroy(*s);
    }
    EXPECT_EQ(LifeProbe::alive, 1) << "the object lives until the end of the frame";
    engine.frame(kFrame);
    EXPECT_EQ(LifeProbe::alive, 0) << (wholeObject ? "object" : "component") << " destroyed";
  }
}

TEST_F(EngineSequences, StopOnRequestOneOrAllOfAComponent) {
  Sequencer* s = engine.createObject("A").addComponent<Sequencer>();
  Sequencer* other = engine.createObject("B").addComponent<Sequencer>();
  const SequenceId first = s->startSequence(s->guarded(10.0));
  const SequenceId second = s->startSequence(s->guarded(10.0));
  const SequenceId third = s->startSequence(s->guarded(10.0));
  // A sequence of another component. It must survive stopAllSequences below, which is why one
  // probe is still alive afterwards.
  const SequenceId elsewhere = other->startSequence(other->guarded(10.0));
  EXPECT_EQ(LifeProbe::alive, 4);

  s->stopSequence(second);
  EXPECT_EQ(LifeProbe::alive, 3);
  EXPECT_TRUE(engine.isSequenceRunning(first));
  EXPECT_FALSE(engine.isSequenceRunning(second));

  s->stopAllSequences();
  EXPECT_EQ(LifeProbe::alive, 1);
  EXPECT_FALSE(engine.isSequenceRunning(first));
  EXPECT_FALSE(engine.isSequenceRunning(third));
  EXPECT_TRUE(engine.isSequenceRunning(elsewhere));
  engine.runFrames(3, kFrame);
  EXPECT_TRUE(s->marks.empty());
}

TEST_F(EngineSequences, DisablingOnlyTheComponentKeepsItsSequencesRunning) {
  Sequencer* s = engine.createObject("A").addComponent<Sequencer>();
  s->startSequence(s->frameSteps(3));
  // Disabling the component is not the same as switching off its object: the sequence keeps its
  // frames 1, 2 and 3.
  s->setEnabled(false);
  engine.runFrames(4, kFrame);
  EXPECT_EQ(s->marks, (std::vector<uint64_t>{1, 2, 3}));
}

TEST_F(EngineSequences, ASequenceMaySwitchOffItsOwnObject) {
  SceneObject& a = engine.createObject("A");
  Sequencer* s = a.addComponent<Sequencer>();
  s->startSequence(s->switchOffOwnObject());
  engine.runFrames(3, kFrame);
  EXPECT_FALSE(a.activeInHierarchy());
  // The single 1 shows two things: the line after setActive(false) still ran, and the step after
  // the following wait did not.
  EXPECT_EQ(s->marks, (std::vector<uint64_t>{1}));
  EXPECT_EQ(LifeProbe::alive, 0) << "its frame is freed at the wait after it switched off";
  a.setActive(true);
  engine.runFrames(3, kFrame);
  EXPECT_EQ(s->marks, (std::vector<uint64_t>{1}));
}

TEST_F(EngineSequences, ASequenceMayDestroyItsOwnObject) {
  SceneObject& a = engine.createObject("A");
  // The handle turns false once the object is destroyed. `s` dangles by then, so the checks use
  // only this handle and the static probe count, not the marks.
  ObjectRef ref = a;
  Sequencer* s = a.addComponent<Sequencer>();
  s->startSequence(s->destroyOwnObject());
  engine.runFrames(3, kFrame);
  EXPECT_FALSE(ref);
  EXPECT_EQ(LifeProbe::alive, 0);
}

TEST_F(EngineSequences, StartingOnASwitchedOffObjectIsRefusedWithAWarning) {
  SceneObject& a = engine.createObject("Sleeper");
  Sequencer* s = a.addComponent<Sequencer>();
  a.setActive(false);
  auto token = std::make_shared<int>(0);
  ScopedLogCapture log;
  // The coroutine object, with its copy of the token, is made before startSequence can refuse it.
  // A refusal returns 0, the id no started sequence gets, and must free that coroutine.
  EXPECT_EQ(s->startSequence(s->holdToken(token)), 0u);
  EXPECT_EQ(warningLines(log.sink()),
            (Lines{"Timed sequence not started: object \"Sleeper\" is switched off"}));
  EXPECT_EQ(token.use_count(), 1) << "the refused coroutine is freed with its arguments";
  // Switching the object on again must not start the refused sequence later, so the token stays at
  // 0.
  a.setActive(true);
  engine.runFrames(2, kFrame);
  EXPECT_EQ(*token, 0);
}

}  // namespace
}  // namespace rh::engine_test
