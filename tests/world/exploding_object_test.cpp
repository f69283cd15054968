// Exploding objects: hit points down to death, breaking into fragments or blowing up as a car.

#include "world/exploding_object.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/fracture/fracture_tag.h"
#include "platform/math/mathx.h"
#include "platform/media/material.h"
#include "world/car_explosion.h"
#include "world/chunked_prop.h"
#include "world_test_support.h"

namespace game::world_test {
namespace {

// Wears props down with ApplyDamage, or ends them at once with Demolish, and checks what their
// death leaves behind. A plain prop is cut into fragment objects and hidden, and a destruction
// component on the same object is crushed with it. A prop marked isCar hands its end to EcplodeCar
// instead, whose blast goes on over later frames, so the car tests must keep the engine running.
// Fragments are found by name among the root objects, so each prop in a test needs a name of its
// own.
class ExplodingObjectTest : public ::testing::Test {
 protected:
  // An exploding prop on the default layer with a sphere mesh.
  ExplodObject& buildProp(const std::string& name) {
    rh::SceneObject& o = addPropObject(engine, name, /*withBody=*/false, /*layer=*/0);
    // The mesh has to be in place before ExplodObject is added, because the component captures it
    // on creation.
    o.getComponent<rh::MeshFilter>()->mesh = rh::Mesh::makeNamed("Sphere");
    return *o.addComponent<ExplodObject>();
  }

  // The fragment objects of one prop, found among the roots.
  std::vector<rh::SceneObject*> fragmentsOf(const std::string& name) {
    std::vector<rh::SceneObject*> roots, out;
    engine.rootObjects(roots);
    for (rh::SceneObject* o : roots) {
      // rfind with position 0 is a prefix test. For "Pot" it accepts names starting with "Pot
      // fragment" but not those of another prop such as "Pot just short fragment".
      if (o->name().rfind(name + " fragment", 0) == 0 && !o->isDestroyed()) out.push_back(o);
    }
    return out;
  }

  void runSeconds(double seconds) {
    engine.runFrames(static_cast<int>(seconds / kPhysicsFrame + 0.5), kPhysicsFrame);
  }

  rh::ScopedLogCapture log;
  rh::Engine engine;
};

// No frame is run here: the tag and the captured mesh must be there as soon as addComponent
// returns.
TEST_F(ExplodingObjectTest, CreationTagsTheObjectAndCapturesItsMesh) {
  ExplodObject& prop = buildProp("Pot");
  EXPECT_EQ(prop.object().tag(), rh::kFracturableTag);
  EXPECT_EQ(prop.Mesh_Filter.get(), prop.object().getComponent<rh::MeshFilter>());
  ASSERT_NE(prop.mesh, nullptr);
  EXPECT_EQ(prop.mesh, prop.object().getComponent<rh::MeshFilter>()->mesh);
  EXPECT_FALSE(prop.isDead);
  EXPECT_FLOAT_EQ(prop.health, 50.0f);
}

struct DamageCase {
  const char* what;
  // Applied in order to a fresh prop, which starts with 50 health.
  std::vector<float> hits;
  int deadAfterHit;  // index of the hit that kills it; -1: it survives
  // May be negative, since health is not held at zero.
  float healthAtEnd;
};

TEST_F(ExplodingObjectTest, DamageBreaksItOnceOnTheHitThatReachesZeroOrBelow) {
  // In the last case 25 + 25 brings 50 down to exactly 0 at index 1, which kills it, and the two
  // hits of 10 then lower health to -20 without a second break.
  const DamageCase cases[] = {
      {"exactly 0", {20.0f, 30.0f}, 1, 0.0f},
      {"just short", {49.99f}, -1, 0.01f},
      {"over in one", {60.0f}, 0, -10.0f},
      {"hits after death", {25.0f, 25.0f, 10.0f, 10.0f}, 1, -20.0f},
  };
  for (const DamageCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string name = std::string("Pot ") + c.what;
    ExplodObject& prop = buildProp(name);
    size_t fragmentsAtDeath = 0;
    for (size_t i = 0; i < c.hits.size(); ++i) {
      prop.ApplyDamage(c.hits[i]);
      // Once the killing hit has landed, the prop must count as dead after each later hit too.
      const bool shouldBeDead = c.deadAfterHit >= 0 && static_cast<int>(i) >= c.deadAfterHit;
      EXPECT_EQ(prop.isDead, shouldBeDead) << "after hit " << i;
      // Counted right after the killing hit, so the comparison at the end shows whether later hits
      // made more fragments.
      if (static_cast<int>(i) == c.deadAfterHit) fragmentsAtDeath = fragmentsOf(name).size();
    }
    EXPECT_NEAR(prop.health, c.healthAtEnd, 1e-4f) << "later damage only lowers health";
    if (c.deadAfterHit < 0) {
      EXPECT_TRUE(fragmentsOf(name).empty());
      EXPECT_TRUE(prop.object().getComponent<rh::MeshRenderer>()->enabled());
    } else {
      EXPECT_GT(fragmentsAtDeath, 1u);
      EXPECT_EQ(fragmentsOf(name).size(), fragmentsAtDeath) << "broken once only";
      EXPECT_FALSE(prop.object().getComponent<rh::MeshRenderer>()->enabled()) << "hidden";
    }
  }
}

TEST_F(ExplodingObjectTest, DemolishCutsTheMeshCapturedAtCreation) {
  ExplodObject& prop = buildProp("Urn");
  auto* filter = prop.object().getComponent<rh::MeshFilter>();
  const std::shared_ptr<rh::Mesh> sphere = filter->mesh;
  filter->mesh = rh::Mesh::makeNamed("Cube");  // something swapped the look since
  // Called directly, without any damage. It puts the captured sphere back into the filter and cuts
  // that, not the cube.
  prop.Demolish();
  EXPECT_EQ(filter->mesh, sphere);
  // The fragments' triangles must add up to the sphere's own count, so the cutting neither loses
  // nor adds any. With no fragments the sum would be 0 and the test would fail.
  size_t triangles = 0;
  for (rh::SceneObject* f : fragmentsOf("Urn")) {
    triangles += f->getComponent<rh::MeshFilter>()->mesh->triangleCount();
    EXPECT_NE(f->getComponent<rh::Rigidbody>(), nullptr);
  }
  EXPECT_EQ(triangles, sphere->triangleCount());
}

TEST_F(ExplodingObjectTest, ADeadPropThatIsAlsoAChunkedPropCrushesItToo) {
  ExplodObject& prop = buildProp("Crate");
  rh::SceneObject& look = engine.createObject("Crate look", &prop.object());
  rh::SceneObject& chunk = addChunk(engine, "Crate chunk");
  auto* chunked = prop.object().addComponent<destruction>();
  chunked->HidingObjs = {look};
  chunked->Chunks = {chunk};
  chunked->InitItem = false;
  engine.frame(kPhysicsFrame);
  // Exactly the default health, which is enough because reaching 0 already kills.
  prop.ApplyDamage(50.0f);
  EXPECT_FALSE(fragmentsOf("Crate").empty());
  EXPECT_FALSE(look.activeSelf());
  EXPECT_TRUE(chunk.activeSelf());
}

class CarTest : public ExplodingObjectTest {
 protected:
  void SetUp() override {
    // Built without a body, so a Rigidbody found on the car later must have come from the blast.
    rh::SceneObject& o = addPropObject(engine, "Car", /*withBody=*/false, /*layer=*/0);
    o.getComponent<rh::MeshRenderer>()->materials = {rh::Material::makeNamed("car_paint")};
    fire = &engine.createObject("Car fire", &o);
    fire->setActive(false);
    // Tyres without colliders, so the kick alone moves them; the right ones face +X.
    for (int i = 0; i < 2; ++i) {
      left[i] = &engine.createObject("Left tyre " + std::to_string(i));
      left[i]->transform().setPosition({-5.0f, 0.0f, 4.0f * static_cast<float>(i)});
      right[i] = &engine.createObject("Right tyre " + std::to_string(i));
      right[i]->transform().setPosition({5.0f, 0.0f, 4.0f * static_cast<float>(i)});
      // A quarter turn about Y swings the tyre's forward axis from +Z to +X, so a kick along its
      // own forward axis can be told from one along a world axis.
      right[i]->transform().setRotation(rh::eulerDegreesToQuat({0.0f, 90.0f, 0.0f}));
    }
    car = o.addComponent<EcplodeCar>();
    car->explodeFire = *fire;
    car->explodeMaterial = rh::Material::makeNamed("burnt");
    car->leftTyre = {*left[0], *left[1]};
    car->rightTyre = {*right[0], *right[1]};
    prop = o.addComponent<ExplodObject>();
    prop->isCar = true;
  }

  rh::SceneObject* fire = nullptr;
  rh::SceneObject* left[2] = {};
  rh::SceneObject* right[2] = {};
  EcplodeCar* car = nullptr;
  // Points to a component that is removed when the car dies, so tests fetch the object from it
  // beforehand and do not use it afterwards.
  ExplodObject* prop = nullptr;
};

TEST_F(CarTest, DeathStartsTheBlastAndRemovesTheExplodingComponent) {
  rh::SceneObject& o = prop->object();
  // The fire, the sound and the removal of the component happen within this call; no frame runs
  // before they are checked.
  prop->ApplyDamage(50.0f);
  EXPECT_TRUE(fire->activeSelf());
  EXPECT_TRUE(o.getComponent<rh::AudioSource>()->isPlaying());
  EXPECT_EQ(o.getComponent<ExplodObject>(), nullptr) << "removed";
  EXPECT_TRUE(fragmentsOf("Car").empty()) << "a car is not fractured";
  EXPECT_TRUE(o.getComponent<rh::MeshRenderer>()->enabled());

  // Stops just short of the 0.4 s delay, when neither the material nor the bodies may have changed
  // yet.
  runSeconds(0.36);
  EXPECT_EQ(o.getComponent<rh::MeshRenderer>()->materials[0]->name(), "car_paint");
  EXPECT_EQ(o.getComponent<rh::Rigidbody>(), nullptr);
  EXPECT_EQ(left[0]->getComponent<rh::Rigidbody>(), nullptr);

  // The frame in which 0.4 s have passed swaps the material and adds the bodies; the kicks
  // act in the physics step of the next frame.
  for (int i = 0; i < 10 && !o.getComponent<rh::Rigidbody>(); ++i) engine.frame(kPhysicsFrame);
  auto* body = o.getComponent<rh::Rigidbody>();
  ASSERT_NE(body, nullptr);
  EXPECT_NEAR(engine.time().gameTime, 0.4, 0.021);
  EXPECT_EQ(o.getComponent<rh::MeshRenderer>()->materials[0]->name(), "burnt");
  EXPECT_FLOAT_EQ(body->mass(), 1000.0f);
  engine.frame(kPhysicsFrame);
  // Force times step length gives the speed a 1 kg tyre gains in the single step just run.
  const float kick = EcplodeCar::kTyreKick * static_cast<float>(kPhysicsFrame);  // 1 kg tyres
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    ASSERT_NE(left[i]->getComponent<rh::Rigidbody>(), nullptr);
    ASSERT_NE(right[i]->getComponent<rh::Rigidbody>(), nullptr);
    const glm::vec3 l = left[i]->getComponent<rh::Rigidbody>()->velocity();
    const glm::vec3 r = right[i]->getComponent<rh::Rigidbody>()->velocity();
    EXPECT_NEAR(l.z, kick, 1e-3f) << "left tyres face +Z";
    EXPECT_NEAR(l.x, 0.0f, 1e-3f);
    EXPECT_NEAR(r.x, kick, 1e-3f) << "right tyres face +X";
    EXPECT_NEAR(r.z, 0.0f, 1e-3f);
  }
}

TEST_F(CarTest, MissingPartsAreReportedWithoutStoppingTheBlast) {
  // Leaves index 1 of the right side empty while the left side stays complete, so the test can see
  // that the gap does not cost the other tyres their bodies.
  car->rightTyre = {*right[0]};  // one tyre short
  rh::SceneObject& o = prop->object();
  // Demolish alone starts the car's blast as well; the health is never touched.
  prop->Demolish();
  runSeconds(0.5);
  EXPECT_TRUE(log->containsSubstring("rightTyre[1] is not set"));
  EXPECT_NE(o.getComponent<rh::Rigidbody>(), nullptr);
  EXPECT_NE(left[1]->getComponent<rh::Rigidbody>(), nullptr);

  // The second half covers a prop marked as a car that has no EcplodeCar. The problem is logged
  // and the exploding component is still removed, so noCar must not be used after the damage.
  rh::SceneObject& plain = addPropObject(engine, "Van", false, 0);
  auto* noCar = plain.addComponent<ExplodObject>();
  noCar->isCar = true;
  noCar->ApplyDamage(100.0f);
  EXPECT_TRUE(log->containsSubstring("isCar is set but the object has no EcplodeCar"));
  EXPECT_EQ(plain.getComponent<ExplodObject>(), nullptr);
}

}  // namespace
}  // namespace game::world_test
