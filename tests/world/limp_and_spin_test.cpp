// The crying thief, the ragdoll that goes limp and the rotating decoration.

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>
#include <set>

#include "platform/engine/engine.h"
#include "platform/log/log.h"
#include "platform/math/mathx.h"
#include "platform/math/random.h"
#include "platform/media/animator.h"
#include "world/rag_doll.h"
#include "world/rotate.h"
#include "world/thief_animator.h"

namespace game {
namespace {

// Steps an engine through time and checks three timed behaviours: a cry that comes and goes, an
// animator switched off after a random delay, and a steady turn. The components run only inside
// engine frames, so the tests compare their state with the game clock, the component's own counter
// or the number of frames run. Setting the time scale to 0 must halt the cry and the turn. The
// thief tests use this step because 0.25 is exact in binary and every sample time is a multiple of
// it, so samples fall right on a frame.
constexpr double kDt = 0.25;

class ThiefTest : public ::testing::Test {
 protected:
  ThiefTest() {
    rh::SceneObject& o = engine.createObject("Thief");
    animator = o.addComponent<rh::Animator>();
    animator->states = {"Idle", "Cry"};
    animator->parameters.push_back({"Cry", rh::AnimatorParameterType::Bool});
    // Two layers are needed: the cry changes the weight of layer 1, while layer 0 must keep its
    // 1.0.
    animator->layerWeights = {1.0f, 1.0f};
    o.addComponent<ThiefAnimator>()->Anim = animator;
    engine.frame(kDt);  // the first frame starts the cry
    start = engine.time().gameTime;
  }

  // Runs to `seconds` after the cry started.
  void runTo(double seconds) {
    while (engine.time().gameTime < start + seconds - 1e-9) engine.frame(kDt);
  }

  rh::Engine engine;
  rh::Animator* animator = nullptr;
  // Game time at the end of the first frame, to which runTo adds its seconds. Time only moves
  // forward, so calls to runTo need rising values; one already passed runs no frames.
  double start = 0.0;
};

TEST_F(ThiefTest, CriesForOneAndAHalfSecondsEveryEightAndAHalf) {
  struct Sample {
    double at;
    bool crying;
  };
  // A cycle is 7 s of waiting and 1.5 s of crying, so cries begin at 7.0, 15.5 and 24.0 and end at
  // 8.5 and 17.0. Each switch is sampled one frame before and on the frame itself, which catches a
  // shift of a single step.
  const Sample samples[] = {{0.0, false},  {6.75, false},  {7.0, true},  {8.25, true},
                            {8.5, false},  {15.25, false}, {15.5, true}, {16.75, true},
                            {17.0, false}, {23.75, false}, {24.0, true}};
  for (const Sample& s : samples) {
    runTo(s.at);
    EXPECT_EQ(animator->getBool("Cry"), s.crying) << "at " << s.at;
    EXPECT_FLOAT_EQ(animator->getLayerWeight(1), s.crying ? 0.0f : 1.0f) << "at " << s.at;
    EXPECT_FLOAT_EQ(animator->getLayerWeight(0), 1.0f) << "the base layer is left alone";
  }
}

TEST_F(ThiefTest, StandsStillWhilePausedAndStopsWithTheThief) {
  runTo(6.0);
  engine.setTimeScale(0.0f);
  // These 100 frames would be 25 s at normal speed, long enough for a cry to start. Afterwards
  // just one more second of game time must bring the cry at 7.0.
  engine.runFrames(100, kDt);
  EXPECT_FALSE(animator->getBool("Cry"));
  engine.setTimeScale(1.0f);
  runTo(7.0);
  EXPECT_TRUE(animator->getBool("Cry"));

  // The thief is destroyed at 7.0, in the middle of a cry that would last until 8.5, so the
  // sequence still has steps waiting.
  engine.destroy(*engine.find("Thief"));
  engine.runFrames(100, kDt);  // the sequence must not outlive its component (sanitizers watch)
  EXPECT_EQ(engine.find("Thief"), nullptr);
}

TEST(ThiefAnimatorTest, WithoutAnimatorItWarnsOnce) {
  rh::Engine engine;
  engine.createObject("Thief").addComponent<ThiefAnimator>();
  rh::ScopedLogCapture log;
  // 80 frames make 20 s, enough for cries at about 7 and 15.5 s, so a warning given at each cry
  // would be counted twice.
  engine.runFrames(80, kDt);
  EXPECT_EQ(log->count("ThiefAnimator \"Thief\": Anim is unset"), 1);
}

// The delay is drawn during the first frame from the global generator, which is why each seed is
// set before that frame. Six seeds must give at least four different delays.
TEST(RagDollTest, GoesLimpOnceItsRandomTimeHasPassed) {
  std::set<float> times;
  for (uint64_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
    rh::Random::global().seed(seed);
    rh::Engine engine;
    rh::SceneObject& o = engine.createObject("Ragdoll");
    rh::SceneObject& rig = engine.createObject("Rig", &o);  // the animator may sit below
    rh::Animator* animator = rig.addComponent<rh::Animator>();
    RagDoll* doll = o.addComponent<RagDoll>();
    engine.frame(0.1);
    EXPECT_GE(doll->time, RagDoll::kShortestTime);
    EXPECT_LE(doll->time, RagDoll::kLongestTime);
    times.insert(doll->time);
    // The animator must stay on while the counter has not passed the delay. The frame that ends
    // this loop is the one that has to switch it off.
    while (doll->counter <= doll->time) {
      EXPECT_TRUE(animator->enabled()) << "seed " << seed << " at " << doll->counter;
      engine.frame(0.1);
    }
    EXPECT_FALSE(animator->enabled()) << "seed " << seed;
    // The counter can overshoot by at most one 0.1 s step; the small extra allows for float
    // rounding.
    EXPECT_LT(doll->counter, doll->time + 0.1f + 1e-4f) << "on the first frame past the time";
  }
  EXPECT_GT(times.size(), 3u) << "the time is drawn at random";
}

TEST(RagDollTest, WithoutAnimatorItWarnsOnce) {
  rh::Engine engine;
  engine.createObject("Ragdoll").addComponent<RagDoll>();
  rh::ScopedLogCapture log;
  engine.runFrames(60, 0.1);
  EXPECT_EQ(log->count("RagDoll \"Ragdoll\": no Animator to switch off"), 1);
}

TEST(RotateTest, TurnsAboutItsOwnZAxisAtMinusOneHundredDegreesASecond) {
  rh::Engine engine;
  rh::SceneObject& o = engine.createObject("Fan");
  // The object starts turned 90 degrees about Y, so its own Z axis differs from the world's and a
  // turn about the wrong one would show.
  const glm::quat start = rh::eulerDegreesToQuat({0, 90, 0});
  o.transform().setRotation(start);
  o.addComponent<Rotate>();
  engine.runFrames(5, 0.1);
  // Five frames of 0.1 s at -100 degrees a second give -50 degrees. Multiplying on the right
  // applies the turn in the object's own axes.
  const glm::quat expected = start * glm::angleAxis(glm::radians(-50.0f), glm::vec3(0, 0, 1));
  // A quaternion and its negative describe the same rotation, so the absolute dot product is
  // compared with 1.
  EXPECT_NEAR(std::abs(glm::dot(o.transform().rotation(), expected)), 1.0f, 1e-5f);

  engine.setTimeScale(0.0f);
  engine.runFrames(5, 0.1);
  EXPECT_NEAR(std::abs(glm::dot(o.transform().rotation(), expected)), 1.0f, 1e-5f);
}

}  // namespace
}  // namespace game
