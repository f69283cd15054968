// The order of component callbacks: created, enabled, first frame, per frame, disabled,
// destroyed, for the ways objects and components come and go.

#include <gtest/gtest.h>

#include "engine_test_support.h"

namespace rh::engine_test {
namespace {

using EngineLifecycle = EngineTest;

// Checks the exact order in which components hear about being created, enabled, run and destroyed.
// Each test puts Recorders on objects, acts on them, and compares the lines they wrote;
// takeJournal returns and empties the journal, so a check sees only what happened since the last
// one. Created and enabled run at once inside the call that causes them. A frame goes through
// phases: fixed physics steps, first frames, frame callbacks, and at its end the destroys that
// were asked for.
TEST_F(EngineLifecycle, ObjectCreatedActiveRunsCreatedEnabledThenFirstFrameThenFrames) {
  SceneObject& a = engine.createObject("A");
  a.addComponent<Recorder>();
  EXPECT_EQ(takeJournal(), (Lines{"A.created", "A.enabled"})) << "at once, inside addComponent";
  engine.frame(kFrame);
  EXPECT_EQ(takeJournal(), (Lines{"A.firstFrame", "A.frame"}));
  engine.frame(kFrame);
  engine.frame(kFrame);
  EXPECT_EQ(takeJournal(), (Lines{"A.frame", "A.frame"}));
}

// Switching on goes object by object, so P is both created and enabled before C is created. A
// frame goes phase by phase, so both first frames come before either frame callback.
TEST_F(EngineLifecycle, InactiveObjectIsCreatedOnlyWhenFirstSwitchedOnParentFirst) {
  SceneObject& p = engine.createObject("P");
  p.setActive(false);
  p.addComponent<Recorder>();
  SceneObject& c = engine.createObject("C", &p);
  c.addComponent<Recorder>();
  engine.runFrames(5, kFrame);
  EXPECT_TRUE(takeJournal().empty()) << "nothing runs for an object that was never active";

  p.setActive(true);
  EXPECT_EQ(takeJournal(), (Lines{"P.created", "P.enabled", "C.created", "C.enabled"}));
  engine.frame(kFrame);
  EXPECT_EQ(takeJournal(), (Lines{"P.firstFrame", "C.firstFrame", "P.frame", "C.frame"}));
}

TEST_F(EngineLifecycle, ComponentDisabledAtStartIsCreatedButNotEnabledUntilSwitchedOn) {
  SceneObject& a = engine.createObject("A");
  // On an active object addComponent would run enabled at once, so the object has to be off while
  // the component is added and disabled.
  a.setActive(false);
  Recorder* r = a.addComponent<Recorder>();
  r->setEnabled(false);
  a.setActive(true);
  EXPECT_EQ(takeJournal(), (Lines{"A.created"}));
  engine.runFrames(3, kFrame);
  EXPECT_TRUE(takeJournal().empty()) << "no first frame or frames while disabled";
  EXPECT_FALSE(r->isActiveAndEnabled());

  r->setEnabled(true);
  EXPECT_EQ(takeJournal(), (Lines{"A.enabled"}));
  engine.frame(kFrame);
  EXPECT_EQ(takeJournal(), (Lines{"A.firstFrame", "A.frame"}));
}

TEST_F(EngineLifecycle, ReEnablingRunsEnabledAgainButNeverASecondCreatedOrFirstFrame) {
  SceneObject& a = engine.createObject("A");
  Recorder* r = a.addComponent<Recorder>();
  engine.frame(kFrame);
  takeJournal();

  r->setEnabled(false);
  EXPECT_EQ(takeJournal(), (Lines{"A.disabled"}));
  engine.runFrames(2, kFrame);
  EXPECT_TRUE(takeJournal().empty());
  r->setEnabled(true);
  EXPECT_EQ(takeJournal(), (Lines{"A.enabled"}));
  engine.frame(kFrame);
  EXPECT_EQ(takeJournal(), (Lines{"A.frame"}));
}

// No frame runs between adding and disabling, so the first frame is still owed. The switch neither
// loses it nor doubles it.
TEST_F(EngineLifecycle, DisabledBeforeItsFirstFrameGetsTheFirstFrameOnceLiveAgain) {
  SceneObject& a = engine.createObject("A");
  Recorder* r = a.addComponent<Recorder>();
  r->setEnabled(false);
  r->setEnabled(true);
  engine.frame(kFrame);
  EXPECT_EQ(takeJournal(), (Lines{"A.created", "A.enabled", "A.disabled", "A.enabled",
                                  "A.firstFrame", "A.frame"}));
}

TEST_F(EngineLifecycle, SwitchingAnObjectOffAndOnRunsTheWholeSubtreeAtOnce) {
  SceneObject& p = engine.createObject("P");
  p.addComponent<Recorder>();
  SceneObject& c = engine.createObject("C", &p);
  c.addComponent<Recorder>();
  SceneObject& g = engine.createObject("G", &c);
  g.addComponent<Recorder>();
  engine.frame(kFrame);
  takeJournal();

  p.setActive(false);
  EXPECT_EQ(takeJournal(), (Lines{"P.disabled", "C.disabled", "G.disabled"}));
  // The child's own flag stays true and only the result through its parents turns false. This lets
  // one call on P bring the whole tree back.
  EXPECT_FALSE(g.activeInHierarchy());
  EXPECT_TRUE(g.activeSelf());
  engine.runFrames(3, kFrame);
  EXPECT_TRUE(takeJournal().empty());

  p.setActive(true);
  EXPECT_EQ(takeJournal(), (Lines{"P.enabled", "C.enabled", "G.enabled"}));
  engine.frame(kFrame);
  EXPECT_EQ(takeJournal(), (Lines{"P.frame", "C.frame", "G.frame"}));
}

TEST_F(EngineLifecycle, AChildSwitchedOffByItselfStaysOffWhenItsParentComesBack) {
  SceneObject& p = engine.createObject("P");
  p.addComponent<Recorder>();
  SceneObject& c = engine.createObject("C", &p);
  c.addComponent<Recorder>();
  // C is off by its own flag, so switching P makes no difference to it: it writes neither a second
  // disabled line nor an enabled one.
  c.setActive(false);
  takeJournal();
  p.setActive(false);
  p.setActive(true);
  EXPECT_EQ(takeJournal(), (Lines{"P.disabled", "P.enabled"}));
  EXPECT_FALSE(c.activeInHierarchy());
}

TEST_F(EngineLifecycle, DestroyRunsDisabledThenDestroyedAtTheEndOfTheFrameForTheSubtree) {
  SceneObject& p = engine.createObject("P");
  p.addComponent<Recorder>();
  SceneObject& c = engine.createObject("C", &p);
  c.addComponent<Recorder>();
  SceneObject& other = engine.createObject("Other");
  Recorder* watcher = other.addComponent<Recorder>();
  engine.frame(kFrame);
  takeJournal();

  // The destroy is asked for in the middle of a frame, by another component.
  ObjectRef pRef = p;
  watcher->whenFrame = [&](Recorder&) {
    engine.destroy(p);
    EXPECT_TRUE(pRef) << "still valid until the end of the frame";
    watcher->whenFrame = nullptr;
  };
  engine.frame(kFrame);
  // P and C run their frame callback before Other asks; all disabled callbacks come before
  // any destroyed callback.
  EXPECT_EQ(takeJournal(), (Lines{"P.frame", "C.frame", "Other.frame", "P.disabled", "C.disabled",
                                  "P.destroyed", "C.destroyed"}));
  EXPECT_FALSE(pRef);
  engine.frame(kFrame);
  EXPECT_EQ(takeJournal(), (Lines{"Other.frame"}));
}

// The requests are carried out in two passes: P's tree and then Q are disabled, then the same
// order is destroyed. A frame of length 0 is enough for this, and the doomed objects get no first
// frame or frame callback in it.
TEST_F(EngineLifecycle, DestroyCallbacksRunInRequestOrderParentsBeforeChildren) {
  SceneObject& p = engine.createObject("P");
  p.addComponent<Recorder>();
  engine.createObject("C1", &p).addComponent<Recorder>();
  engine.createObject("C2", &p).addComponent<Recorder>();
  SceneObject& q = engine.createObject("Q");
  q.addComponent<Recorder>();
  takeJournal();
  engine.destroy(p);
  engine.destroy(q);
  engine.frame(0.0);
  EXPECT_EQ(takeJournal(), (Lines{"P.disabled", "C1.disabled", "C2.disabled", "Q.disabled",
                                  "P.destroyed", "C1.destroyed", "C2.destroyed", "Q.destroyed"}));
}

// The request is already there when the frame callbacks start, so A is passed over. Asked for in
// the middle of a frame, a destroy does not undo callbacks that already ran.
TEST_F(EngineLifecycle, DestroyAskedBetweenFramesSkipsTheNextFrameCallback) {
  SceneObject& a = engine.createObject("A");
  a.addComponent<Recorder>();
  engine.frame(kFrame);
  takeJournal();
  engine.destroy(a);
  engine.frame(kFrame);
  EXPECT_EQ(takeJournal(), (Lines{"A.disabled", "A.destroyed"}));
}

TEST_F(EngineLifecycle, ADelayedDestroyWaitsInGameTime) {
  SceneObject& a = engine.createObject("A");
  Recorder* r = a.addComponent<Recorder>();
  // Keeps frame lines out of the journal, while the frames field still counts them.
  r->recordFrames = false;
  ObjectRef ref = a;
  engine.destroy(a, 0.5);
  engine.runFrames(10, kFrame);
  engine.setTimeScale(0.0f);
  engine.runFrames(100, kFrame);
  EXPECT_TRUE(ref) << "frozen with the game clock";
  engine.setTimeScale(1.0f);
  // The 10 frames before the freeze and these 19 make 29 of game time, one short of the 30 that
  // reach 0.5 s. The frames field says 129 because the 100 frozen frames ran the callback too.
  engine.runFrames(19, kFrame);
  EXPECT_TRUE(ref);
  EXPECT_EQ(r->frames, 129);
  takeJournal();
  engine.frame(kFrame);  // game time reaches 0.5 s
  EXPECT_FALSE(ref);
  EXPECT_EQ(takeJournal(), (Lines{"A.disabled", "A.destroyed"}));
}

// The destroyed callback answers created, and disabled answers enabled. Never had neither, so it
// stays silent; Off and Asleep were created and have already been disabled, so one line each is
// left.
TEST_F(EngineLifecycle, DestroyedCallbackOnlyForComponentsWhoseCreatedRan) {
  // Never active: no callbacks at all.
  SceneObject& never = engine.createObject("Never");
  never.setActive(false);
  never.addComponent<Recorder>();
  // Created but disabled: destroyed without disabled.
  SceneObject& off = engine.createObject("Off");
  off.addComponent<Recorder>()->setEnabled(false);
  // Created, then its object switched off: destroyed only (disabled ran when switched off).
  SceneObject& asleep = engine.createObject("Asleep");
  asleep.addComponent<Recorder>();
  asleep.setActive(false);
  takeJournal();

  engine.destroy(never);
  engine.destroy(off);
  engine.destroy(asleep);
  engine.frame(kFrame);
  EXPECT_EQ(takeJournal(), (Lines{"Off.destroyed", "Asleep.destroyed"}));
}

TEST_F(EngineLifecycle, DestroyingOneComponentKeepsItsNeighbours) {
  SceneObject& a = engine.createObject("A");
  Recorder* first = a.addComponent<Recorder>();
  Recorder* second = a.addComponent<Recorder>();
  engine.frame(kFrame);
  takeJournal();
  engine.destroy(*first);
  EXPECT_EQ(a.getComponent<Recorder>(), second) << "a doomed component is no longer found";
  engine.frame(kFrame);
  // Both Recorders write the name A. The frame line comes from second, since first was doomed
  // before the frame began; the other two lines are first being taken down.
  EXPECT_EQ(takeJournal(), (Lines{"A.frame", "A.disabled", "A.destroyed"}));
  EXPECT_EQ(second->frames, 2);
}

// N is created and enabled inside A's callback but does not join the round already running. In the
// next frame its first frame comes before A's frame callback, because first frames are a phase of
// their own.
TEST_F(EngineLifecycle, ComponentsAddedDuringAFrameGetTheirFirstFrameNextFrame) {
  SceneObject& a = engine.createObject("A");
  Recorder* spawner = a.addComponent<Recorder>();
  engine.frame(kFrame);
  takeJournal();

  spawner->whenFrame = [&](Recorder& self) {
    engine.createObject("N").addComponent<Recorder>();
    self.whenFrame = nullptr;
  };
  engine.frame(kFrame);
  EXPECT_EQ(takeJournal(), (Lines{"A.frame", "N.created", "N.enabled"}));
  engine.frame(kFrame);
  EXPECT_EQ(takeJournal(), (Lines{"N.firstFrame", "A.frame", "N.frame"}));
}

// N arrives while first frames are being handed out and still has to wait: neither that phase nor
// the frame callbacks after it take it in.
TEST_F(EngineLifecycle, ComponentsAddedInAFirstFrameCallbackStartNextFrame) {
  SceneObject& a = engine.createObject("A");
  Recorder* r = a.addComponent<Recorder>();
  r->whenFirstFrame = [&](Recorder&) { engine.createObject("N").addComponent<Recorder>(); };
  takeJournal();
  engine.frame(kFrame);
  EXPECT_EQ(takeJournal(), (Lines{"A.firstFrame", "N.created", "N.enabled", "A.frame"}));
  engine.frame(kFrame);
  EXPECT_EQ(takeJournal(), (Lines{"N.firstFrame", "A.frame", "N.frame"}));
}

// The first 0.05 s holds two steps of 0.02 and leaves 0.01. Those two steps come before A's first
// frame and are dropped for A, not saved up. In the second frame both steps reach it, ahead of its
// frame callback.
TEST_F(EngineLifecycle, PhysicsStepsReachAComponentOnlyAfterItsFirstFrame) {
  SceneObject& a = engine.createObject("A");
  StepRecorder* s = a.addComponent<StepRecorder>();
  takeJournal();
  engine.frame(0.05);  // two fixed steps, both before the first-frame phase
  EXPECT_EQ(takeJournal(), (Lines{"A.firstFrame", "A.frame"}));
  engine.frame(0.03);  // 0.01 carried + 0.03: two steps
  EXPECT_EQ(takeJournal(), (Lines{"A.step", "A.step", "A.frame"}));
  EXPECT_DOUBLE_EQ(s->stepDelta, 0.02) << "deltaTime inside a step is the fixed step";
}

// No frame runs here, so A hears both calls before its first frame: being created and enabled is
// enough. The component on Off was never created and hears nothing.
TEST_F(EngineLifecycle, AppPausedAndResumedReachLiveComponentsOnly) {
  engine.createObject("A").addComponent<Recorder>();
  SceneObject& off = engine.createObject("Off");
  off.setActive(false);
  off.addComponent<Recorder>();
  takeJournal();
  engine.setAppPaused(true);
  EXPECT_TRUE(engine.appPaused());
  engine.setAppPaused(false);
  EXPECT_FALSE(engine.appPaused());
  EXPECT_EQ(takeJournal(), (Lines{"A.paused", "A.resumed"}));
}

}  // namespace
}  // namespace rh::engine_test
