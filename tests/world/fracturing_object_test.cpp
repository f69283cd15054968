// Fracturing objects: the impact speed that breaks them, the fractured model that replaces them,
// and the timers that take the pieces' physics and then the model away.

#include "world/fracturing_object.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/math/mathx.h"
#include "platform/media/audio_system.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/physics_types.h"
#include "world/pickupable.h"
#include "world_test_support.h"

namespace game::world_test {
namespace {

// Checks how a breakable vase gives way to its fractured model, both by handing it contacts
// directly and by letting physics drop it on a floor. The fixture writes the model's template into
// a temporary assets folder, and buildVase wires a vase to it. Breaking marks the vase destroyed
// at once but the object goes when a frame ends, so the tests look at it once straight after the
// break and again after a frame. The model is found by the name in the template, "Broken vase".
// kPieceMass must equal the shards' mass in that JSON, because the impulse check divides by it.
constexpr float kPieceMass = 0.5f;

// Two 0.2 m shards with convex colliders and bodies that ignore gravity, a metre apart, and a
// child without a body.
constexpr const char* kFracturedVase = R"({
  "object": {
    "name": "Broken vase",
    "children": [
      {"name": "Shard0", "position": [-0.5, 0, 0], "components": [
        {"type": "MeshCollider", "fields": {"convex": true, "vertices": [
          [-0.1,-0.1,-0.1],[0.1,-0.1,-0.1],[-0.1,0.1,-0.1],[0.1,0.1,-0.1],
          [-0.1,-0.1,0.1],[0.1,-0.1,0.1],[-0.1,0.1,0.1],[0.1,0.1,0.1]]}},
        {"type": "Rigidbody", "fields": {"mass": 0.5, "useGravity": false}}]},
      {"name": "Shard1", "position": [0.5, 0, 0], "components": [
        {"type": "MeshCollider", "fields": {"convex": true, "vertices": [
          [-0.1,-0.1,-0.1],[0.1,-0.1,-0.1],[-0.1,0.1,-0.1],[0.1,0.1,-0.1],
          [-0.1,-0.1,0.1],[0.1,-0.1,0.1],[-0.1,0.1,0.1],[0.1,0.1,0.1]]}},
        {"type": "Rigidbody", "fields": {"mass": 0.5, "useGravity": false}}]},
      {"name": "Dust"}
    ]
  }
})";

class FracturingObjectTest : public ::testing::Test {
 protected:
  FracturingObjectTest() : engine(assets.path()) {
    // Registered before a template is loaded, because the JSON names its components by type.
    rh::registerGameComponents();
    assets.write("templates/broken_vase.json", kFracturedVase);
  }

  // The 45 degree turn makes the rotation check mean something: a model spawned unrotated would
  // differ from the vase. The returned reference belongs to the engine's object, so it must not be
  // used after the frame that removes the vase.
  Destructible& buildVase(const glm::vec3& position = glm::vec3(0.0f, 1.0f, 0.0f)) {
    rh::SceneObject& o = addPropObject(engine, "Vase", /*withBody=*/true, /*layer=*/0);
    o.transform().setPosition(position);
    o.transform().setRotation(rh::eulerDegreesToQuat({0.0f, 45.0f, 0.0f}));
    o.addComponent<Pickupable>();
    auto* vase = o.addComponent<Destructible>();
    vase->fracturedTemplate = engine.loadTemplate("templates/broken_vase");
    // Two clips, so that a break playing both would be noticed, each a second long so that it is
    // still sounding when the voices are read.
    vase->breakSound = {rh::AudioClip::silent("crack", 1.0f), rh::AudioClip::silent("smash", 1.0f)};
    return *vase;
  }

  rh::Contact contactAt(const glm::vec3& relativeVelocity) {
    rh::Contact c;
    c.relativeVelocity = relativeVelocity;
    return c;
  }

  // Adding 0.5 rounds to the nearest frame count: a quotient of 144.9999 gives 145, where a plain
  // cast would drop to 144.
  void runSeconds(double seconds) {
    engine.runFrames(static_cast<int>(seconds / kPhysicsFrame + 0.5), kPhysicsFrame);
  }

  // Names of the clips playing now.
  std::vector<std::string> playingClips() {
    std::vector<std::string> out;
    for (const rh::AudioVoice& v : rh::AudioSystem::of(engine).voices()) {
      // A voice slot can be idle or have no clip, so both are checked before the name is read.
      if (v.active && v.clip) out.push_back(v.clip->name());
    }
    return out;
  }

  rh::ScopedLogCapture log;
  // Declared before the engine, because members are built in this order and the engine's
  // constructor takes this folder's path. It also outlives the engine on the way down.
  TempDir assets;
  rh::Engine engine;
};

TEST_F(FracturingObjectTest, OnlyAnImpactFasterThanTheLimitBreaksIt) {
  struct Case {
    glm::vec3 relativeVelocity;
    bool breaks;
  };
  // The first two cases stand either side of the limit: exactly 5.5 holds, 5.51 breaks. The
  // diagonal (4, 4, 0) has no component above 5.5 yet breaks, so it is the length that counts.
  const Case cases[] = {
      {{5.5f, 0.0f, 0.0f}, false}, {{0.0f, -5.51f, 0.0f}, true},
      {{3.0f, 3.0f, 3.0f}, false},  // 5.196
      {{4.0f, 4.0f, 0.0f}, true},   // 5.657
      {{0.0f, 0.0f, 0.0f}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(glm::length(c.relativeVelocity));
    Destructible& vase = buildVase();
    // The handle turns false once the object is gone, so it can be asked after the frame where the
    // plain reference could not.
    const rh::ObjectRef vaseObject(vase.object());
    engine.frame(kPhysicsFrame);
    vase.onContactBegin(contactAt(c.relativeVelocity));
    EXPECT_EQ(vaseObject->isDestroyed(), c.breaks);
    if (c.breaks) {
      // Still readable here, as the vase is removed when the next frame runs. The comparison is
      // exact because the velocity is stored unchanged.
      EXPECT_EQ(vase.dir, c.relativeVelocity);
    }
    engine.frame(kPhysicsFrame);
    EXPECT_EQ(static_cast<bool>(vaseObject), !c.breaks);
    EXPECT_EQ(engine.find("Broken vase") != nullptr, c.breaks);
    // Clears both outcomes away, or the next case would find this one's model by name.
    if (rh::SceneObject* model = engine.find("Broken vase")) engine.destroy(*model);
    if (vaseObject) engine.destroy(*vaseObject);
    engine.frame(kPhysicsFrame);
  }
}

TEST_F(FracturingObjectTest, AFallOntoTheFloorBreaksItOnlyFromHighEnough) {
  for (float height : {0.5f, 3.5f}) {  // about 3.1 and 8.3 m/s at the impact
    SCOPED_TRACE(height);
    // A fresh engine for each height keeps the two falls apart; the component registration and
    // template file still come from the fixture.
    rh::Engine e(assets.path());
    rh::SceneObject& floor = e.createObject("Floor");
    floor.transform().setPosition({0.0f, -0.5f, 0.0f});
    floor.addComponent<rh::BoxCollider>()->setSize({20.0f, 1.0f, 20.0f});
    rh::SceneObject& o = e.createObject("Vase");
    // The floor's top is at y = 0 and the extra 0.5 is half the vase's box, so height is the free
    // fall. Speed is sqrt(2 * 9.81 * height), which puts the 5.5 m/s limit at about 1.54 m,
    // between the two heights.
    o.transform().setPosition({0.0f, 0.5f + height, 0.0f});
    o.addComponent<rh::BoxCollider>();
    o.addComponent<rh::Rigidbody>();
    auto* vase = o.addComponent<Destructible>();
    vase->fracturedTemplate = e.loadTemplate("templates/broken_vase");
    const rh::ObjectRef vaseObject(o);
    // Has to outlast the longer fall, about 0.84 s, and stay short of the default removeShards
    // time, after which the model would be gone too.
    e.runFrames(150, kPhysicsFrame);
    EXPECT_EQ(static_cast<bool>(vaseObject), height < 1.0f);
    EXPECT_EQ(e.find("Broken vase") != nullptr, height > 1.0f);
  }
}

TEST_F(FracturingObjectTest, FractureReplacesTheObjectWithTheModelAndPushesEveryPiece) {
  Destructible& vase = buildVase({2.0f, 1.0f, -3.0f});
  rh::SceneObject& o = vase.object();
  engine.frame(kPhysicsFrame);
  EXPECT_EQ(vase.rb.get(), o.getComponent<rh::Rigidbody>()) << "looked up on the first frame";

  // Fetched before the break, because the mesh filter is removed by it and a lookup afterwards
  // could come back empty.
  auto* pickup = o.getComponent<Pickupable>();
  auto* collider = o.getComponent<rh::BoxCollider>();
  auto* filter = o.getComponent<rh::MeshFilter>();
  // Set by hand, since Fracture is called without the contact that would otherwise fill it in.
  vase.dir = {0.0f, -6.0f, 2.0f};
  vase.Fracture();
  // The object is on its way out (destroyed at the end of the frame); its parts were switched
  // off and the mesh filter removed first.
  EXPECT_FALSE(pickup->enabled());
  EXPECT_FALSE(collider->enabled());
  EXPECT_TRUE(filter->isDestroyed());
  EXPECT_TRUE(o.isDestroyed());

  rh::SceneObject* model = engine.find("Broken vase");
  ASSERT_NE(model, nullptr);
  EXPECT_NEAR(glm::distance(model->transform().position(), glm::vec3(2.0f, 1.0f, -3.0f)), 0.0f,
              1e-5f);
  // A quaternion and its negative are the same rotation, hence the absolute value of the dot
  // product.
  EXPECT_NEAR(std::abs(glm::dot(model->transform().rotation(),
                                rh::eulerDegreesToQuat({0.0f, 45.0f, 0.0f}))),
              1.0f, 1e-5f);
  const std::vector<std::string> clips = playingClips();
  ASSERT_EQ(clips.size(), 1u) << "one break sound";
  EXPECT_TRUE(clips[0] == "crack" || clips[0] == "smash") << clips[0];

  // Dust is not listed because it has no body; the break has to step over it without failing.
  for (const char* name : {"Shard0", "Shard1"}) {
    SCOPED_TRACE(name);
    rh::Transform* shard = model->transform().find(name);
    ASSERT_NE(shard, nullptr);
    const glm::vec3 v = shard->object().getComponent<rh::Rigidbody>()->velocity();
    // With dir (0, -6, 2) and a mass of 0.5 the expected velocity is (0, 12, -4). No frame has run
    // since the push, so nothing has altered it yet.
    EXPECT_NEAR(glm::distance(v, -vase.dir / kPieceMass), 0.0f, 1e-3f) << "impulse of -dir";
    EXPECT_GT(glm::length(shard->object().getComponent<rh::Rigidbody>()->angularVelocity()), 0.1f)
        << "pushed at the vase's position, off its centre";
  }
}

TEST_F(FracturingObjectTest, PiecesStopBeingPhysicalAfterThreeSecondsAndTheModelGoesLater) {
  Destructible& vase = buildVase();
  // Shorter than the default to keep the run brief, but well beyond the three seconds after which
  // the pieces lose their physics, so the two timers can be told apart.
  vase.removeShards = 10.0f;
  engine.frame(kPhysicsFrame);
  vase.onContactBegin(contactAt({0.0f, 8.0f, 0.0f}));
  engine.frame(kPhysicsFrame);
  rh::SceneObject* model = engine.find("Broken vase");
  ASSERT_NE(model, nullptr);
  const rh::ObjectRef modelRef(model);
  rh::SceneObject& shard = model->transform().find("Shard0")->object();

  // 2.9 s is just short of the three second timer and the 0.2 s below carries the run to 3.1 s,
  // just past it.
  runSeconds(2.9);
  EXPECT_NE(shard.getComponent<rh::Rigidbody>(), nullptr);
  EXPECT_NE(shard.getComponent<rh::MeshCollider>(), nullptr);
  runSeconds(0.2);
  EXPECT_EQ(shard.getComponent<rh::Rigidbody>(), nullptr);
  EXPECT_EQ(shard.getComponent<rh::MeshCollider>(), nullptr);
  // The impulse sent the pieces off at 16 m/s without gravity, so a body left behind would show up
  // as movement over the next second.
  const glm::vec3 restingAt = shard.transform().position();
  runSeconds(1.0);
  EXPECT_EQ(shard.transform().position(), restingAt) << "the pieces stay where they lie";

  // 2.9, 0.2 and 1.0 s have passed, 4.1 in all, so this stops at 9.8 s and the next step at 10.2
  // s, either side of removeShards.
  runSeconds(10.0 - 4.1 - 0.2);
  EXPECT_TRUE(modelRef);
  runSeconds(0.4);
  EXPECT_FALSE(modelRef) << "removed after removeShards seconds";
}

TEST_F(FracturingObjectTest, MissingTemplateOrSoundsAreHandled) {
  Destructible& silent = buildVase();
  // With no clips to choose from the break must still go through, just without a sound.
  silent.breakSound.clear();
  silent.dir = {0.0f, 7.0f, 0.0f};
  silent.Fracture();
  EXPECT_TRUE(silent.object().isDestroyed());
  EXPECT_TRUE(playingClips().empty());
  engine.frame(kPhysicsFrame);

  Destructible& bare = buildVase();
  bare.fracturedTemplate = nullptr;
  // Without a template the break has to give up before it changes anything: the vase stays alive
  // and its collider stays on.
  bare.Fracture();
  EXPECT_TRUE(log->containsSubstring("fracturedTemplate is not set"));
  EXPECT_FALSE(bare.object().isDestroyed());
  EXPECT_TRUE(bare.object().getComponent<rh::BoxCollider>()->enabled());
}

TEST(FracturingObjectDefaults, RemoveShardsIsThirtySeconds) {
  rh::Engine engine;
  EXPECT_FLOAT_EQ(engine.createObject("X").addComponent<Destructible>()->removeShards, 30.0f);
}

}  // namespace
}  // namespace game::world_test
