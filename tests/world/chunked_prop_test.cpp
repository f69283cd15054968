// Chunked props and metal barrels: what a break does to the prop, how the chunks are pushed,
// and the timers of the automatic break and the removal.

#include "world/chunked_prop.h"

#include <gtest/gtest.h>

#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <utility>
#include <vector>

#include "platform/log/log.h"
#include "platform/math/mathx.h"
#include "platform/math/random.h"
#include "platform/media/light.h"
#include "world/metal_barrel.h"
#include "world_test_support.h"

namespace game::world_test {
namespace {

// Breaks props in a running engine and checks what becomes of their looks, physics and timers. A
// test builds an object with addPropObject, adds a destruction or MetalBarrel component and sets
// its fields before the first frame, because that frame already acts on them. The break then comes
// from a call to Crushing or from the component's own timer, and further frames carry the forces,
// the fading and the removal. Two derived fixtures run one test body over both components, picked
// by a string in the case table. The engine and the captured log are shared through the base
// fixture.
class ChunkedPropTest : public ::testing::Test {
 protected:
  // Takes the switched-off mesh renderer as the sign of a break. The object must have a renderer
  // and must still exist, so this cannot be asked after the removal.
  bool isBroken(const rh::SceneObject& prop) {
    return !prop.getComponent<rh::MeshRenderer>()->enabled();
  }
  void runSeconds(double seconds) {
    // Adding 0.5 before the cast rounds to the nearest whole frame. Without it a quotient of
    // 4.9999 would run 4 frames instead of 5.
    engine.runFrames(static_cast<int>(seconds / kPhysicsFrame + 0.5), kPhysicsFrame);
  }

  // Declared before the engine, so it is destroyed after it and is still there while the engine
  // shuts down.
  rh::ScopedLogCapture log;
  rh::Engine engine;
};

TEST_F(ChunkedPropTest, BreakHidesTheLookShowsItsEffectsAndRemovesTheMarker) {
  rh::SceneObject& o = addPropObject(engine, "Vase");
  o.transform().setPosition({1.0f, 2.0f, 3.0f});
  // The prop is turned so that the later "no rotation" check would notice a copy that took over
  // the prop's rotation.
  o.transform().setRotation(rh::eulerDegreesToQuat({0.0f, 30.0f, 0.0f}));
  rh::SceneObject& look1 = engine.createObject("Look1", &o);
  rh::SceneObject& look2 = engine.createObject("Look2", &o);
  // Both looks start switched off, so finding them on after the first frame proves that the
  // component switched them on.
  look1.setActive(false);
  look2.setActive(false);
  rh::SceneObject& fx = engine.createObject("Dust");
  fx.setActive(false);
  rh::SceneObject& marker = engine.createObject("Marker");
  rh::SceneObject& puff = engine.createObject("Puff");
  puff.setTag("DeathFx");
  // The template gets a position and a rotation of its own, so a copy that merely kept the
  // template's pose would fail the checks below.
  puff.transform().setPosition({9.0f, 9.0f, 9.0f});
  puff.transform().setRotation(rh::eulerDegreesToQuat({10.0f, 20.0f, 30.0f}));
  rh::SceneObject& chunk = addChunk(engine, "Chunk");

  auto* prop = o.addComponent<destruction>();
  prop->HidingObjs = {look1, look2};
  prop->FX = fx;
  prop->IndicatorObject = marker;
  prop->deathFx = puff;
  prop->Chunks = {chunk};
  engine.frame(kPhysicsFrame);
  EXPECT_TRUE(look1.activeSelf() && look2.activeSelf()) << "the intact look is shown at start";

  prop->Crushing();
  EXPECT_FALSE(look1.activeSelf());
  EXPECT_FALSE(look2.activeSelf());
  EXPECT_TRUE(fx.activeSelf());
  EXPECT_TRUE(o.getComponent<rh::AudioSource>()->isPlaying());
  EXPECT_FALSE(o.getComponent<rh::MeshRenderer>()->enabled());
  EXPECT_FALSE(o.getComponent<rh::BoxCollider>()->enabled());
  EXPECT_TRUE(o.getComponent<rh::Rigidbody>()->isKinematic());
  EXPECT_TRUE(chunk.activeSelf());

  std::vector<rh::SceneObject*> puffs;
  engine.findAllWithTag("DeathFx", puffs);
  ASSERT_EQ(puffs.size(), 2u) << "the template and one copy";
  // Picks whichever result is not the template, so the test does not depend on the order of the
  // search.
  rh::SceneObject* copy = puffs[0] == &puff ? puffs[1] : puffs[0];
  // The copy appears half a metre above the prop: y is 2.0 + 0.5 = 2.5, while x and z stay the
  // same.
  EXPECT_NEAR(glm::distance(copy->transform().position(), glm::vec3(1.0f, 2.5f, 3.0f)), 0.0f,
              1e-5f);
  // The dot product of two unit quaternions is 1 only when they are equal, so this compares
  // against the identity rotation.
  EXPECT_NEAR(glm::dot(copy->transform().rotation(), glm::quat(1, 0, 0, 0)), 1.0f, 1e-6f)
      << "no rotation";

  // The reference is taken while the marker still exists and tests false once it is gone. The
  // plain C++ reference must not be used after the next frame.
  const rh::ObjectRef markerRef(marker);
  engine.frame(kPhysicsFrame);
  EXPECT_FALSE(markerRef) << "the marker is destroyed";
  expectNoErrors(log.sink());
}

TEST_F(ChunkedPropTest, PropsWithoutOptionalReferencesBreakWithoutErrors) {
  auto* chunked = addPropObject(engine, "Bare chunked").addComponent<destruction>();
  auto* barrel = addPropObject(engine, "Bare barrel").addComponent<MetalBarrel>();
  engine.frame(kPhysicsFrame);
  chunked->Crushing();
  barrel->Crushing();
  runSeconds(0.1);
  expectNoErrors(log.sink());
}

// The chunk pushes, for both kinds of chunked props.
struct PushCase {
  // Compared with "destruction" as text; any other value builds a MetalBarrel.
  const char* kind;
  float force;
  // Multiplied by a random draw from -5 to 5 for each of the two spins, so 0 means a push without
  // spin.
  float rotation;
};

class ChunkPushTest : public ChunkedPropTest, public ::testing::WithParamInterface<PushCase> {
 protected:
  // Builds the prop with two chunks, seeds the shared random numbers and breaks it.
  void breakWith(const PushCase& c, const std::vector<rh::SceneObject*>& chunks, uint64_t seed) {
    rh::SceneObject& o = addPropObject(engine, "Prop");
    std::vector<rh::ObjectRef> refs(chunks.begin(), chunks.end());
    if (std::string(c.kind) == "destruction") {
      auto* p = o.addComponent<destruction>();
      p->Chunks = refs;
      p->ExplosionForce = c.force;
      p->ChunksRotation = c.rotation;
      engine.frame(kPhysicsFrame);
      // Seeded after the first frame and directly before the break, so random draws made during
      // that frame cannot shift the sequence the test repeats.
      rh::Random::global().seed(seed);
      p->Crushing();
    } else {
      auto* p = o.addComponent<MetalBarrel>();
      p->Chunks = refs;
      p->ExplosionForce = c.force;
      p->ChunksRotation = c.rotation;
      engine.frame(kPhysicsFrame);
      rh::Random::global().seed(seed);
      p->Crushing();
    }
  }
};

// Predicts the velocities from the force, the step length and a repeat of the random draws, then
// compares them in each chunk's own axes.
TEST_P(ChunkPushTest, EachChunkGetsTheBackwardForceAndTwoSpinsInItsOwnAxes) {
  const PushCase c = GetParam();
  rh::SceneObject& straight = addChunk(engine, "Straight", {-3.0f, 0.0f, 0.0f});
  rh::SceneObject& turned = addChunk(engine, "Turned", {3.0f, 0.0f, 0.0f});
  // Turned about all three axes, so a push applied in world axes would give the wrong local
  // velocity for this chunk.
  const glm::quat turn = rh::eulerDegreesToQuat({20.0f, 70.0f, -15.0f});
  turned.transform().setRotation(turn);
  const uint64_t seed = 4242;
  breakWith(c, {&straight, &turned}, seed);

  // The same draws the break made: r1 then r2 for each chunk in order. The pushes act in the
  // chunks' axes as they were at the break (they turn during the step).
  rh::Random expected(seed);
  engine.frame(kPhysicsFrame);  // one physics step carries the forces
  const float dt = static_cast<float>(kPhysicsFrame);
  const float inertia = 1.0f / 6.0f;  // 1 kg, 1 m cube: the same about every axis
  // Must list the chunks in the order they were passed to breakWith, because the draws below are
  // consumed in that order.
  const std::pair<rh::SceneObject*, glm::quat> pushed[] = {{&straight, glm::quat(1, 0, 0, 0)},
                                                           {&turned, turn}};
  for (const auto& [chunk, axes] : pushed) {
    SCOPED_TRACE(chunk->name());
    // r1 and r2 are drawn in separate statements to fix their order; swapping them would swap the
    // expected x and z spins.
    const float r1 = expected.rangeFloatInclusive(-5.0f, 5.0f);
    const float r2 = expected.rangeFloatInclusive(-5.0f, 5.0f);
    auto* body = chunk->getComponent<rh::Rigidbody>();
    // Uses the rotation from before the step rather than the chunk's present one, which the spin
    // has already changed.
    const glm::quat toLocal = glm::inverse(axes);
    const glm::vec3 v = toLocal * body->velocity();
    // Speed gained in one step by a 1 kg body is force times step length. The minus sign in the z
    // check below makes it a backward push.
    const float push = c.force * dt;
    EXPECT_NEAR(v.x, 0.0f, 1e-3f * push + 1e-4f);
    EXPECT_NEAR(v.y, 0.0f, 1e-3f * push + 1e-4f);
    EXPECT_NEAR(v.z, -push, 1e-3f * push + 1e-4f);
    const glm::vec3 w = toLocal * body->angularVelocity();
    // Angular speed is torque times step length divided by inertia. With a rotation of 20 and r1 =
    // 2 the torque about z is -40, and dividing by 1/6 gives -240 times the step length. r2 does
    // the same about x.
    const glm::vec3 spin = glm::vec3(-c.rotation * r2, 0.0f, -c.rotation * r1) * dt / inertia;
    // One percent of the expected spin plus a small fixed part. The fixed part keeps the tolerance
    // above zero for the case with rotation 0, where the spin itself is zero.
    const float tolerance = 0.01f * glm::length(spin) + 1e-4f;
    EXPECT_NEAR(w.x, spin.x, tolerance);
    EXPECT_NEAR(w.y, 0.0f, tolerance);
    EXPECT_NEAR(w.z, spin.z, tolerance);
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, ChunkPushTest,
                         ::testing::Values(PushCase{"destruction", 200.0f, 20.0f},
                                           PushCase{"destruction", 50.0f, 3.0f},
                                           PushCase{"MetalBarrel", 200.0f, 20.0f},
                                           PushCase{"MetalBarrel", 120.0f, 0.0f}),
                         [](const ::testing::TestParamInfo<PushCase>& i) {
                           // Builds names such as destruction_200_20. Test names must be unique
                           // and may not contain a decimal point, so cases that differ only after
                           // the point would clash.
                           return std::string(i.param.kind) + "_" +
                                  std::to_string(static_cast<int>(i.param.force)) + "_" +
                                  std::to_string(static_cast<int>(i.param.rotation));
                         });

// Reads the fields straight after creation, without running a frame. The two kinds differ in
// `time`, 15 s against 5 s, and in the spelling of the removal flag.
TEST_F(ChunkedPropTest, NewPropsHaveTheirDefaults) {
  rh::SceneObject& o = engine.createObject("Defaults");
  auto* chunked = o.addComponent<destruction>();
  EXPECT_FLOAT_EQ(chunked->ExplosionForce, 200.0f);
  EXPECT_FLOAT_EQ(chunked->ChunksRotation, 20.0f);
  EXPECT_TRUE(chunked->DestroyAftertime);
  EXPECT_FLOAT_EQ(chunked->time, 15.0f);
  EXPECT_FALSE(chunked->AutoDestroy);
  EXPECT_FLOAT_EQ(chunked->AutoDestTime, 2.0f);
  EXPECT_TRUE(chunked->InitItem);
  auto* barrel = o.addComponent<MetalBarrel>();
  EXPECT_FLOAT_EQ(barrel->ExplosionForce, 200.0f);
  EXPECT_FLOAT_EQ(barrel->ChunksRotation, 20.0f);
  EXPECT_TRUE(barrel->DestroyAfterTime);
  EXPECT_FLOAT_EQ(barrel->time, 5.0f);
  EXPECT_FALSE(barrel->AutoDestroy);
  EXPECT_FLOAT_EQ(barrel->AutoDestTime, 2.0f);
}

// Timers: the automatic break after AutoDestTime, and the removal `time` seconds after a break.
struct TimerCase {
  const char* kind;
  bool autoDestroy;
  // Goes to DestroyAftertime on destruction and to DestroyAfterTime on MetalBarrel.
  bool removeAfterBreak;
  float removeAfter;  // the kind's default `time`
};

class PropTimerTest : public ChunkedPropTest, public ::testing::WithParamInterface<TimerCase> {
 protected:
  // Sets only the two flags. The delays keep their defaults, which is why the test can count on 2
  // s for the break and on removeAfter for the removal.
  rh::SceneObject& build(const TimerCase& c) {
    rh::SceneObject& o = addPropObject(engine, "Timed");
    if (std::string(c.kind) == "destruction") {
      auto* p = o.addComponent<destruction>();
      p->AutoDestroy = c.autoDestroy;
      p->DestroyAftertime = c.removeAfterBreak;
      breakNow = [p] { p->Crushing(); };
    } else {
      auto* p = o.addComponent<MetalBarrel>();
      p->AutoDestroy = c.autoDestroy;
      p->DestroyAfterTime = c.removeAfterBreak;
      breakNow = [p] { p->Crushing(); };
    }
    return o;
  }
  // Hides the component type from the test body. It holds a raw pointer to the component, so it
  // may be called only while the prop exists.
  std::function<void()> breakNow;
};

TEST_P(PropTimerTest, BreaksByItselfOnlyWithAutoDestroyAndIsRemovedOnlyWithTheFlag) {
  const TimerCase c = GetParam();
  rh::SceneObject& o = build(c);
  // Taken early because `o` must not be touched once the prop may have been removed.
  const rh::ObjectRef ref(o);
  engine.frame(kPhysicsFrame);  // first frame: the automatic break is scheduled from here
  runSeconds(1.9);
  ASSERT_FALSE(isBroken(o));
  runSeconds(0.2);
  ASSERT_EQ(isBroken(o), c.autoDestroy) << "AutoDestTime is 2 s";
  // Without the automatic break the prop is broken by hand here, about 0.1 s later than the timer
  // would have done it.
  if (!c.autoDestroy) breakNow();

  // For `time` = 15 this runs 14.8 s, so a prop broken by hand is 14.8 s past its break and one
  // broken by the timer about 14.9 s. The 0.4 s that follow take both beyond 15 s.
  runSeconds(c.removeAfter - 0.2);
  EXPECT_TRUE(ref) << "still there shortly before `time` has passed";
  runSeconds(0.4);
  EXPECT_EQ(static_cast<bool>(ref), !c.removeAfterBreak);
  // Twice the longest removal time, so a removal that merely came late would still be caught.
  runSeconds(30.0);
  EXPECT_EQ(static_cast<bool>(ref), !c.removeAfterBreak) << "kept for good without the flag";
}

INSTANTIATE_TEST_SUITE_P(Kinds, PropTimerTest,
                         ::testing::Values(TimerCase{"destruction", true, true, 15.0f},
                                           TimerCase{"destruction", false, true, 15.0f},
                                           TimerCase{"destruction", false, false, 15.0f},
                                           TimerCase{"MetalBarrel", true, true, 5.0f},
                                           TimerCase{"MetalBarrel", false, true, 5.0f},
                                           TimerCase{"MetalBarrel", true, false, 5.0f}),
                         [](const ::testing::TestParamInfo<TimerCase>& i) {
                           // Gives names such as destruction_Auto_Removed, which have to differ
                           // for every row of the table.
                           return std::string(i.param.kind) +
                                  (i.param.autoDestroy ? "_Auto" : "_Hit") +
                                  (i.param.removeAfterBreak ? "_Removed" : "_Kept");
                         });

TEST_F(ChunkedPropTest, BarrelSwitchesItsFireOffAndFadesItsLightOnlyOnceBroken) {
  rh::SceneObject& o = addPropObject(engine, "Barrel");
  rh::SceneObject& fire = engine.createObject("Fire");
  rh::SceneObject& flash = engine.createObject("Flash");
  auto* light = flash.addComponent<rh::Light>();
  light->intensity = 1.0f;
  auto* barrel = o.addComponent<MetalBarrel>();
  barrel->FireFX = fire;
  barrel->ExpLight = flash;

  engine.frame(kPhysicsFrame);
  EXPECT_FALSE(fire.activeSelf()) << "off on the first frame";
  runSeconds(0.2);
  EXPECT_FLOAT_EQ(light->intensity, 1.0f) << "an intact barrel leaves its light alone";

  // Lit again by hand, because the first frame has already put it out and the check after the
  // break would otherwise prove nothing.
  fire.setActive(true);
  barrel->Crushing();
  EXPECT_FALSE(fire.activeSelf()) << "off again at the break";
  // The light loses 0.3 per physics step from 1.0. The fourth step would reach -0.2 but stops at
  // 0, and the fifth shows that it stays there.
  const float expected[] = {0.7f, 0.4f, 0.1f, 0.0f, 0.0f};
  for (float e : expected) {
    engine.frame(kPhysicsFrame);  // one physics step
    EXPECT_NEAR(light->intensity, e, 1e-5f);
  }
}

TEST_F(ChunkedPropTest, SoundPitchIsRandomisedWithinEachKindsRangeOnTheFirstFrame) {
  std::vector<rh::AudioSource*> chunkedSounds;
  std::vector<rh::AudioSource*> barrelSounds;
  for (int i = 0; i < 20; ++i) {
    rh::SceneObject& a = addPropObject(engine, "Chunked " + std::to_string(i));
    a.addComponent<destruction>();
    chunkedSounds.push_back(a.getComponent<rh::AudioSource>());
    rh::SceneObject& b = addPropObject(engine, "Barrel " + std::to_string(i));
    b.addComponent<MetalBarrel>();
    barrelSounds.push_back(b.getComponent<rh::AudioSource>());
  }
  engine.frame(kPhysicsFrame);
  auto check = [](const std::vector<rh::AudioSource*>& sounds, float low, float high) {
    // Started at the opposite ends of the range, so the first pitch within it replaces both.
    float seenLow = high, seenHigh = low;
    for (rh::AudioSource* s : sounds) {
      EXPECT_GE(s->pitch(), low);
      EXPECT_LE(s->pitch(), high);
      seenLow = std::min(seenLow, s->pitch());
      seenHigh = std::max(seenHigh, s->pitch());
    }
    // The spread must exceed a tenth of the range, which is 0.04 for 0.7 to 1.1 and 0.03 for 1.0
    // to 1.3. Twenty random draws are very unlikely to lie closer together.
    EXPECT_GT(seenHigh - seenLow, 0.1f * (high - low)) << "drawn, not fixed";
  };
  check(chunkedSounds, 0.7f, 1.1f);
  check(barrelSounds, 1.0f, 1.3f);
}

}  // namespace
}  // namespace game::world_test
