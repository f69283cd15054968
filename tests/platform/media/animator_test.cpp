// Animators: typed parameters, damped floats, triggers and transitions, layer weights, states.

#include "platform/media/animator.h"

#include <gtest/gtest.h>

#include "media_test_support.h"

namespace rh::media_test {
namespace {

using Type = AnimatorParameterType;

// Supplies a guard with a small state graph. Parameter changes take effect on the state only when
// the engine runs a frame, whereas play switches at once.
class AnimatorTest : public MediaTest {
 protected:
  // The object stays inactive until its states, parameters and transitions are filled in, so
  // activation sees the complete setup. The reference points to the component attached to the
  // scene object.
  Animator& makeAnimator() {
    SceneObject& o = inactiveObject("Guard");
    auto* a = o.addComponent<Animator>();
    a->states = {"Idle", "Walk", "Shoot", "Die"};
    // The values after the type are the float, int and bool defaults in that order, so Ammo starts
    // at 3 and Alive at true. Were Alive false at the start, the IfNot transition to Die could
    // fire on the first frame.
    a->parameters = {{"Speed", Type::Float},
                     {"Ammo", Type::Int, 0.0f, 3},
                     {"Alive", Type::Bool, 0.0f, 0, true},
                     {"Fire", Type::Trigger}};
    // The two Speed thresholds leave a gap: at 0.3 an idle guard stays idle and a walking one
    // keeps walking, so small changes in speed do not make the state flicker.
    a->transitions = {{"Idle", "Shoot", "Fire"},
                      {"Idle", "Walk", "Speed", AnimatorCondition::Greater, 0.5f},
                      {"Walk", "Idle", "Speed", AnimatorCondition::Less, 0.1f},
                      {"", "Die", "Alive", AnimatorCondition::IfNot}};
    a->layerWeights = {1.0f, 0.0f};
    o.setActive(true);
    return *a;
  }
};

TEST_F(AnimatorTest, DampedFloatApproachesItsTargetSmoothlyWithoutOvershoot) {
  Animator& a = makeAnimator();
  const float dt = 1.0f / 60.0f;
  float previous = 0.0f;
  for (int i = 0; i < 60; ++i) {
    // Damping advances by the dt passed in, and no engine frame runs here. Sixty calls cover one
    // second, five times the 0.2 damping time, which is why the value must be within 0.02 of the
    // target afterwards.
    a.setFloat("Speed", 2.0f, 0.2f, dt);
    const float v = a.getFloat("Speed");
    EXPECT_GT(v, previous) << "frame " << i;
    EXPECT_LE(v, 2.0f) << "frame " << i;
    if (i == 0) {
      EXPECT_LT(v, 0.5f) << "damped, not a jump";
    }
    previous = v;
  }
  EXPECT_NEAR(a.getFloat("Speed"), 2.0f, 0.02f);
  for (int i = 0; i < 120; ++i) a.setFloat("Speed", 2.0f, 0.2f, dt);
  EXPECT_NEAR(a.getFloat("Speed"), 2.0f, 1e-4f);
  // No damping time: straight to the value.
  a.setFloat("Speed", -1.0f, 0.0f, dt);
  EXPECT_EQ(a.getFloat("Speed"), -1.0f);
}

TEST_F(AnimatorTest, TriggerFiresOneTransitionAndIsConsumed) {
  Animator& a = makeAnimator();
  EXPECT_EQ(a.currentState(), "Idle");
  a.setTrigger("Fire");
  // Setting a trigger only marks it as pending, which getBool can read; the state changes in the
  // next frame.
  EXPECT_TRUE(a.getBool("Fire"));
  engine.frame(0.01);
  EXPECT_EQ(a.currentState(), "Shoot");
  EXPECT_FALSE(a.getBool("Fire")) << "consumed by the transition";

  a.play("Idle");
  a.setTrigger("Fire");
  a.resetTrigger("Fire");
  engine.frame(0.01);
  EXPECT_EQ(a.currentState(), "Idle") << "a reset trigger fires nothing";

  // A trigger no transition reads stays set until it is reset.
  a.setFloat("Speed", 1.0f);
  a.play("Walk");
  a.setTrigger("Fire");
  engine.runFrames(3, 0.01);
  EXPECT_TRUE(a.getBool("Fire"));
}

TEST_F(AnimatorTest, ConditionsOnFloatsAndBoolsDriveTheStateMachine) {
  Animator& a = makeAnimator();
  a.setFloat("Speed", 0.4f);
  engine.frame(0.01);
  EXPECT_EQ(a.currentState(), "Idle");
  a.setFloat("Speed", 0.6f);
  engine.frame(0.01);
  EXPECT_EQ(a.currentState(), "Walk");
  a.setFloat("Speed", 0.05f);
  engine.frame(0.01);
  EXPECT_EQ(a.currentState(), "Idle");
  a.setBool("Alive", false);
  engine.frame(0.01);
  EXPECT_EQ(a.currentState(), "Die") << "from any state";
  engine.frame(0.5);
  EXPECT_EQ(a.currentState(), "Die") << "an any-state transition does not re-enter its target";
  // The frame that entered Die adds nothing to its time, so only the 0.5 step counts. Entering Die
  // again would have reset the time to 0.
  EXPECT_NEAR(a.stateTime(), 0.5f, 1e-5f);
}

TEST_F(AnimatorTest, DisabledAnimatorHoldsItsState) {
  Animator& a = makeAnimator();
  a.setEnabled(false);
  a.setTrigger("Fire");
  engine.runFrames(3, 0.01);
  EXPECT_EQ(a.currentState(), "Idle");
  // The trigger set while disabled is kept, so it fires once frames reach the animator again.
  a.setEnabled(true);
  engine.runFrames(2, 0.01);
  EXPECT_EQ(a.currentState(), "Shoot");
}

TEST_F(AnimatorTest, UnknownOrMistypedParametersWarnOnceAndReadAsDefaults) {
  Animator& a = makeAnimator();
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(a.getFloat("Jump"), 0.0f);
    EXPECT_FALSE(a.getBool("Jump"));
    a.setTrigger("Jump");
  }
  EXPECT_EQ(log->count("Animator \"Guard\": getFloat: no parameter named \"Jump\""), 1);
  // Nine calls through three different methods name "Jump", yet one entry is logged: the warning
  // is limited by parameter name, not by method.
  EXPECT_EQ(log->entries().size(), 1u) << "one warning per name";

  a.setInteger("Speed", 4);
  // A write of the wrong type is dropped, not converted, so Speed keeps its default of 0.
  EXPECT_EQ(a.getFloat("Speed"), 0.0f);
  EXPECT_TRUE(
      log->contains("Animator \"Guard\": setInteger: parameter \"Speed\" is a Float, not a Int"));
  a.setBool("Fire", true);
  EXPECT_FALSE(a.getBool("Fire")) << "setBool does not fire triggers";
  EXPECT_TRUE(log->containsSubstring("\"Fire\" is a Trigger; use setTrigger"));
  EXPECT_EQ(a.getInteger("Ammo"), 3);
  a.setInteger("Ammo", 2);
  EXPECT_EQ(a.getInteger("Ammo"), 2);
  EXPECT_TRUE(a.getBool("Alive"));
}

TEST_F(AnimatorTest, LayerWeightsAreClampedAndUnknownLayersWarn) {
  Animator& a = makeAnimator();
  EXPECT_EQ(a.layerCount(), 2);
  a.setLayerWeight(1, 0.25f);
  EXPECT_EQ(a.getLayerWeight(1), 0.25f);
  a.setLayerWeight(1, 1.5f);
  EXPECT_EQ(a.getLayerWeight(1), 1.0f);
  a.setLayerWeight(0, -2.0f);
  EXPECT_EQ(a.getLayerWeight(0), 0.0f);
  a.setLayerWeight(2, 0.5f);
  // With two layers the valid indices are 0 and 1. Writing to layer 2 stores nothing, and reading
  // an index outside the range gives 0.
  EXPECT_EQ(a.getLayerWeight(2), 0.0f);
  EXPECT_EQ(a.getLayerWeight(-1), 0.0f);
  EXPECT_TRUE(log->containsSubstring("no layer 2"));
  EXPECT_TRUE(log->containsSubstring("no layer -1"));
}

TEST_F(AnimatorTest, PlayJumpsToKnownStatesOnly) {
  Animator& a = makeAnimator();
  // Lets time build up in Idle first, so the zero stateTime below shows that play restarts the
  // clock.
  engine.frame(0.3);
  EXPECT_TRUE(a.play("Walk"));
  EXPECT_TRUE(a.isInState("Walk"));
  EXPECT_EQ(a.stateTime(), 0.0f);
  EXPECT_FALSE(a.play("Fly"));
  // A failed play leaves the current state untouched.
  EXPECT_EQ(a.currentState(), "Walk");
  EXPECT_TRUE(log->contains("Animator \"Guard\": play: no state named \"Fly\""));
}

TEST_F(AnimatorTest, StartsInTheDefaultStateOrTheFirst) {
  SceneObject& o = inactiveObject("Dog");
  auto* a = o.addComponent<Animator>();
  a->states = {"Sit", "Run"};
  a->defaultState = "Run";
  o.setActive(true);
  EXPECT_EQ(a->currentState(), "Run");

  SceneObject& o2 = inactiveObject("Cat");
  auto* b = o2.addComponent<Animator>();
  b->states = {"Sleep"};
  // Hunt is not in the state list, so activation warns and falls back to the first state. The
  // default has to be set before setActive, as the starting state is already readable right after
  // it.
  b->defaultState = "Hunt";
  o2.setActive(true);
  EXPECT_EQ(b->currentState(), "Sleep");
  EXPECT_TRUE(log->containsSubstring("no state named \"Hunt\""));
}

}  // namespace
}  // namespace rh::media_test
