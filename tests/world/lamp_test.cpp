// Corridor and desk lamps: the look of a break, the corridor lamp's single report, and the desk
// lamp's prepared broken object.

#include <gtest/gtest.h>

#include <string>

#include "platform/math/random.h"
#include "platform/media/clip_player.h"
#include "platform/media/particle_system.h"
#include "world/corridor_lamp.h"
#include "world/desk_lamp.h"
#include "world_test_support.h"

namespace game::world_test {
namespace {

// Breaks lamps by calling Crushing() directly and reads the result from the scene, the HUD count,
// the wave counter and the log. A fixture's buildLamp puts together the object tree and fills in
// the lamp's fields; one engine frame then lets the lamp set itself up, and only after that does a
// test break it. The level must be started before the lamp is built, because the HUD and wave
// checks refer to that level. This helper turns automatic play off, so a later isPlaying("break")
// shows that the lamp itself started the clip.
rh::ClipPlayer& addBreakAnimation(rh::SceneObject& o) {
  auto* clips = o.addComponent<rh::ClipPlayer>();
  clips->playAutomatically = false;
  clips->addClip("break", 1.0f);
  clips->clip = "break";
  return *clips;
}

class CorridorLampTest : public TaskPropTest {
 protected:
  // A lamp whose mesh lives on a child of the given kind ("skinned" or "filter").
  CorridorLamp& buildLamp(const std::string& meshHolder) {
    rh::SceneObject& o = addPropObject(engine, "Corridor lamp", /*withBody=*/false);
    addBreakAnimation(o);
    rh::SceneObject& shade = engine.createObject("Shade", &o);
    // Any other word, such as "none", leaves the shade without a mesh component, which the error
    // case relies on.
    if (meshHolder == "skinned") {
      shade.addComponent<rh::SkinnedMeshRenderer>()->sharedMesh = rh::Mesh::makeNamed("Cube");
    } else if (meshHolder == "filter") {
      shade.addComponent<rh::MeshFilter>()->mesh = rh::Mesh::makeNamed("Cube");
    }
    rh::SceneObject& sparks = engine.createObject("Sparks");
    auto* particles = sparks.addComponent<rh::ParticleSystem>();
    // These flags are set after the component is already live, so they cannot undo the play that
    // adding it started; the stop below does that. Without it the later isPlaying() checks would
    // prove nothing.
    particles->playOnEnable = false;
    particles->emissionEnabled = false;
    particles->stop(/*clearParticles=*/true);  // it went live, and played, when added
    rh::SceneObject& marker = engine.createObject("Marker");

    // The fields are filled in before any frame runs, so the lamp's first frame already finds its
    // item kind, meshes, sparks and marker.
    auto* lamp = o.addComponent<CorridorLamp>();
    lamp->itemid = ItemId::ceilingBulb;
    lamp->NormalMesh = shade;
    lamp->BrokenMesh = rh::Mesh::makeNamed("Sphere");
    lamp->FX = sparks;
    lamp->IndicatorObject = marker;
    return *lamp;
  }
};

TEST_F(CorridorLampTest, FirstHitPlaysTheBreakAndSwapsTheMeshOnEitherKindOfRenderer) {
  // Each pass starts a new level, so the expected numbers are the same for both kinds: one lamp on
  // the HUD, and 3 waves going down to 2.
  for (const char* holder : {"skinned", "filter"}) {
    SCOPED_TRACE(holder);
    startLevelWithWaves(3);
    CorridorLamp& lamp = buildLamp(holder);
    engine.frame(kPhysicsFrame);
    ASSERT_EQ(hudCount(ItemId::ceilingBulb), 1);
    rh::SceneObject& shade = *lamp.NormalMesh;
    auto* particles = lamp.FX->getComponent<rh::ParticleSystem>();
    ASSERT_FALSE(particles->isPlaying());
    // A reference of the test's own, so the last check does not depend on what the lamp does with
    // its field. It tests false once the object is gone.
    const rh::ObjectRef marker = lamp.IndicatorObject;

    lamp.Crushing();
    EXPECT_TRUE(lamp.Crushed);
    EXPECT_EQ(hudCount(ItemId::ceilingBulb), 0);
    EXPECT_EQ(controller->wavesEnemy, 2);
    EXPECT_TRUE(lamp.object().getComponent<rh::ClipPlayer>()->isPlaying("break"));
    EXPECT_TRUE(lamp.object().getComponent<rh::AudioSource>()->isPlaying());
    EXPECT_TRUE(particles->emissionEnabled);
    EXPECT_TRUE(particles->isPlaying());
    if (std::string(holder) == "skinned") {
      EXPECT_EQ(shade.getComponent<rh::SkinnedMeshRenderer>()->sharedMesh, lamp.BrokenMesh);
    } else {
      EXPECT_EQ(shade.getComponent<rh::MeshFilter>()->mesh, lamp.BrokenMesh);
    }
    // The marker is checked one frame later, so its removal may be immediate or put off to the end
    // of the frame.
    engine.frame(kPhysicsFrame);
    EXPECT_FALSE(marker);
  }
}

// Both hits go to the same lamp. The first takes the HUD from 2 to 1 and the waves from 3 to 2;
// the second must leave both numbers as they are.
TEST_F(CorridorLampTest, ASecondHitReportsNothingButStillRemovesAMarker) {
  startLevelWithWaves(3);
  CorridorLamp& lamp = buildLamp("filter");
  // A second lamp of the kind keeps the HUD row above 0, so a second report would show.
  buildLamp("filter");
  engine.frame(kPhysicsFrame);
  ASSERT_EQ(hudCount(ItemId::ceilingBulb), 2);
  lamp.Crushing();
  ASSERT_EQ(hudCount(ItemId::ceilingBulb), 1);
  ASSERT_EQ(controller->wavesEnemy, 2);

  auto* particles = lamp.FX->getComponent<rh::ParticleSystem>();
  // The sparks from the first hit are stopped, so if they were playing after the second hit, that
  // hit must have started them.
  particles->stop();
  rh::SceneObject& lateMarker = engine.createObject("Late marker");
  // The marker is replaced after the first hit, so its removal can only be the work of the second
  // one.
  lamp.IndicatorObject = lateMarker;
  const rh::ObjectRef marker(lateMarker);
  lamp.Crushing();
  EXPECT_EQ(hudCount(ItemId::ceilingBulb), 1);
  EXPECT_EQ(controller->wavesEnemy, 2);
  EXPECT_FALSE(particles->isPlaying()) << "the break is not played again";
  engine.frame(kPhysicsFrame);
  EXPECT_FALSE(marker);
}

TEST_F(CorridorLampTest, AShadeWithoutAMeshIsReportedAndTheBreakGoesOn) {
  startLevelWithWaves(3);
  // With no mesh to swap, the lamp must log the problem and still finish the rest of the break,
  // down to the HUD report.
  CorridorLamp& lamp = buildLamp("none");
  engine.frame(kPhysicsFrame);
  lamp.Crushing();
  EXPECT_TRUE(log->containsSubstring("has neither a skinned mesh renderer nor a mesh filter"));
  EXPECT_TRUE(lamp.Crushed);
  EXPECT_EQ(hudCount(ItemId::ceilingBulb), 0);
}

TEST(CorridorLampPitch, IsDrawnWithinRangeOnTheFirstFrame) {
  rh::Engine engine;
  std::vector<rh::AudioSource*> sounds;
  for (int i = 0; i < 20; ++i) {
    rh::SceneObject& o = addPropObject(engine, "Lamp " + std::to_string(i), false);
    o.addComponent<CorridorLamp>();
    sounds.push_back(o.getComponent<rh::AudioSource>());
  }
  engine.frame(kPhysicsFrame);
  // Both start values lie outside the allowed 0.8 to 1.2 on the far side, so the first lamp's
  // pitch replaces them both.
  float low = 2.0f, high = 0.0f;
  for (rh::AudioSource* s : sounds) {
    EXPECT_GE(s->pitch(), 0.8f);
    EXPECT_LE(s->pitch(), 1.2f);
    low = std::min(low, s->pitch());
    high = std::max(high, s->pitch());
  }
  // The allowed range is 0.4 wide. Asking for a tenth of that among twenty lamps shows that the
  // pitches differ without depending on particular draws.
  EXPECT_GT(high - low, 0.04f);
}

// Builds a lamp whose broken form is a separate child with its own clip and sound source, next to
// two children that the break has to hide.
class DeskLampTest : public TaskPropTest {
 protected:
  DeskLamp& buildLamp(bool lampHasSound) {
    rh::SceneObject& o = addPropObject(engine, "Desk lamp", /*withBody=*/false);
    // addPropObject supplies a sound source, so the silent variant has to remove it, and does so
    // before the DeskLamp component is added.
    if (!lampHasSound) engine.destroy(*o.getComponent<rh::AudioSource>());
    rh::SceneObject& broken = engine.createObject("Broken lamp", &o);
    addBreakAnimation(broken);
    broken.addComponent<rh::AudioSource>();
    rh::SceneObject& bulb = engine.createObject("Bulb", &o);
    rh::SceneObject& cable = engine.createObject("Cable", &o);
    auto* lamp = o.addComponent<DeskLamp>();
    lamp->itemid = ItemId::Desk;
    lamp->brokenObj = broken;
    lamp->hidingObjs = {bulb, cable};
    return *lamp;
  }
};

TEST_F(DeskLampTest, FirstFrameHidesTheBrokenLampAndTunesItsSoundOnlyIfTheLampHasOne) {
  for (bool lampHasSound : {true, false}) {
    SCOPED_TRACE(lampHasSound ? "lamp with a sound source" : "lamp without one");
    startLevelWithWaves(3);
    // The pitch is random and 1.0 lies inside its range of 0.7 to 1.1. A fixed seed makes the draw
    // repeatable, so the "not 1.0" check below cannot fail by chance on some runs.
    rh::Random::global().seed(99);
    DeskLamp& lamp = buildLamp(lampHasSound);
    auto* brokenSound = lamp.brokenObj->getComponent<rh::AudioSource>();
    engine.frame(kPhysicsFrame);
    EXPECT_FALSE(lamp.brokenObj->activeSelf());
    EXPECT_EQ(hudCount(ItemId::Desk), 1);
    if (lampHasSound) {
      EXPECT_GE(brokenSound->pitch(), 0.7f);
      EXPECT_LE(brokenSound->pitch(), 1.1f);
      EXPECT_NE(brokenSound->pitch(), 1.0f);
    } else {
      // An exact 1.0 means the pitch was left untouched, as no draw should be made for a lamp
      // without sound.
      EXPECT_EQ(brokenSound->pitch(), 1.0f);
    }
  }
}

TEST_F(DeskLampTest, BreakHidesTheLampAndShowsTheBrokenOneWithItsAnimation) {
  startLevelWithWaves(3);
  DeskLamp& lamp = buildLamp(true);
  engine.frame(kPhysicsFrame);
  lamp.Crushing();
  // The lamp's object is not expected to go inactive: its listed children are hidden one by one,
  // and on the lamp itself only the renderer and the collider are switched off.
  for (const rh::ObjectRef& o : lamp.hidingObjs) EXPECT_FALSE(o->activeSelf()) << o->name();
  EXPECT_FALSE(lamp.object().getComponent<rh::MeshRenderer>()->enabled());
  EXPECT_FALSE(lamp.object().getComponent<rh::BoxCollider>()->enabled())
      << "no further hit can reach it";
  EXPECT_TRUE(lamp.brokenObj->activeSelf());
  EXPECT_TRUE(lamp.brokenObj->getComponent<rh::ClipPlayer>()->isPlaying("break"));
  EXPECT_EQ(hudCount(ItemId::Desk), 0);
  EXPECT_EQ(controller->wavesEnemy, 2);
}

}  // namespace
}  // namespace game::world_test
