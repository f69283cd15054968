// Weapon hits on props: crushing by layer 13 in a fixed order of kinds, damage to exploding props
// on the default layer handed on to the open-world extension point, and the hook's chaining.

#include "world/prop_hit_handling.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/game_registry.h"
#include "platform/character/character_hooks.h"
#include "platform/character/weapon.h"
#include "world/chunked_prop.h"
#include "world/corridor_lamp.h"
#include "world/desk_lamp.h"
#include "world/exploding_object.h"
#include "world/metal_barrel.h"
#include "world_test_support.h"

namespace game::world_test {
namespace {

// Fires a real weapon at props, or calls the blast hook directly, and checks which component on
// the struck object responds. A shot reaches the handler from installPropHitHandling through
// onWeaponHit, and the layer then decides: on the crush layer one kind of prop breaks, while on
// the default layer an ExplodObject loses health and the damage is passed to
// onExplodingPropDamaged. SetUp empties these hooks, so a test has to install the handling before
// it shoots. Targets are all made at the same spot ahead of the gun, so a test that shoots at more
// than one must move or destroy the others.
class PropHitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The engine's hooks start with whatever the game's set-up put in; these tests install
    // exactly what they test.
    rh::CharacterHooks::of(engine).onWeaponHit = nullptr;
    rh::CharacterHooks::of(engine).onBlastHit = nullptr;
    PropHitHooks::of(engine).onExplodingPropDamaged = nullptr;
    rh::SceneObject& gunObject = engine.createObject("Gun");
    gun = gunObject.addComponent<rh::Weapon>();
    gun->fireRate = 0;  // no wait between the test's shots
    // Enough rounds that no test has to reload.
    gun->ammoInMagazine = 1000;
    gun->magazineSize = 1000;
  }

  // A target straight ahead of the gun, 5 m away.
  rh::SceneObject& target(const std::string& name, int layer) {
    rh::SceneObject& o = addPropObject(engine, name, /*withBody=*/false, layer);
    o.transform().setPosition({0.0f, 0.0f, 5.0f});
    return o;
  }
  // Returns nothing because ASSERT_TRUE needs a void function. A shot that fails to fire ends this
  // helper, not the test that called it.
  void shoot(int shots = 1) {
    for (int i = 0; i < shots; ++i) ASSERT_TRUE(gun->fire());
  }

  // Declared before the engine, so it is destroyed after it and also catches what is logged while
  // the engine is torn down.
  rh::ScopedLogCapture log;
  rh::Engine engine;
  rh::Weapon* gun = nullptr;
};

// What each kind leaves behind when crushed.
struct CrushWitness {
  rh::SceneObject* chunkedChunk = nullptr;
  rh::SceneObject* barrelChunk = nullptr;
  CorridorLamp* corridor = nullptr;
  DeskLamp* desk = nullptr;

  // Joins the names of all the broken kinds, so a hit that broke two would read
  // "destruction+MetalBarrel" and fail the comparison with both in view. Pointers left null stand
  // for kinds the prop does not have.
  std::string crushed() const {
    std::vector<std::string> out;
    if (chunkedChunk && chunkedChunk->activeSelf()) out.push_back("destruction");
    if (barrelChunk && barrelChunk->activeSelf()) out.push_back("MetalBarrel");
    if (corridor && corridor->Crushed) out.push_back("CorridorLamp");
    if (desk && desk->brokenObj->activeSelf()) out.push_back("DeskLamp");
    std::string joined;
    for (const std::string& s : out) joined += (joined.empty() ? "" : "+") + s;
    return joined.empty() ? "nothing" : joined;
  }
};

// Adds the kinds named, lowest priority first, so the order found is by kind, not by position.
CrushWitness addKinds(rh::Engine& engine, rh::SceneObject& o,
                      const std::vector<std::string>& kinds) {
  CrushWitness w;
  // For the list MetalBarrel, CorridorLamp, DeskLamp the components are added as DeskLamp,
  // CorridorLamp, MetalBarrel. A handler that took the first component on the object would then
  // break the desk lamp and be caught.
  for (auto it = kinds.rbegin(); it != kinds.rend(); ++it) {
    if (*it == "DeskLamp") {
      w.desk = o.addComponent<DeskLamp>();
      // Created active, so it has to be switched off in the frame a test runs before shooting;
      // otherwise the lamp would read as crushed from the start.
      w.desk->brokenObj = engine.createObject(o.name() + " broken");
    } else if (*it == "CorridorLamp") {
      w.corridor = o.addComponent<CorridorLamp>();
      w.corridor->NormalMesh = o;
    } else if (*it == "MetalBarrel") {
      w.barrelChunk = &addChunk(engine, o.name() + " barrel chunk");
      o.addComponent<MetalBarrel>()->Chunks = {*w.barrelChunk};
    } else if (*it == "destruction") {
      w.chunkedChunk = &addChunk(engine, o.name() + " chunk");
      o.addComponent<destruction>()->Chunks = {*w.chunkedChunk};
    }
  }
  return w;
}

TEST_F(PropHitTest, AHitOnLayer13CrushesTheFirstKindInTheFixedOrder) {
  installPropHitHandling(engine);
  struct Case {
    std::vector<std::string> kinds;
    std::string expected;
  };
  // Each case drops the winner of the one before it, so each of the four kinds gets its turn to be
  // first.
  const Case cases[] = {
      {{"destruction", "MetalBarrel", "CorridorLamp", "DeskLamp"}, "destruction"},
      {{"MetalBarrel", "CorridorLamp", "DeskLamp"}, "MetalBarrel"},
      {{"CorridorLamp", "DeskLamp"}, "CorridorLamp"},
      {{"DeskLamp"}, "DeskLamp"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    rh::SceneObject& o = target("Prop " + c.expected, kCrushLayer);
    const CrushWitness w = addKinds(engine, o, c.kinds);
    engine.frame(kPhysicsFrame);
    shoot();
    // Read before the prop is destroyed, because the witness points at components that live on it.
    EXPECT_EQ(w.crushed(), c.expected);
    engine.destroy(o);
    // Runs a frame so the destroyed prop is gone before the next one is put in the same place,
    // where it could otherwise take the shot.
    engine.frame(kPhysicsFrame);
  }
}

TEST_F(PropHitTest, PropsOnOtherLayersAreNotBroken) {
  installPropHitHandling(engine);
  // Layer 0 is included because hits there are handled too, but for exploding props and not for
  // these kinds.
  for (int layer : {0, 22, 25}) {
    SCOPED_TRACE(layer);
    rh::SceneObject& o = target("Lamp", layer);
    const CrushWitness w = addKinds(engine, o, {"CorridorLamp", "DeskLamp", "destruction"});
    engine.frame(kPhysicsFrame);
    shoot();
    // Without this, a shot that missed would also report that nothing broke.
    EXPECT_EQ(gun->lastHit().object.get(), &o) << "the shot did land";
    EXPECT_EQ(w.crushed(), "nothing");
    engine.destroy(o);
    engine.frame(kPhysicsFrame);
  }
}

TEST_F(PropHitTest, ExplodingPropsOnTheDefaultLayerTakeTheWeaponsDamageAndPassItOn) {
  installPropHitHandling(engine);
  std::vector<float> passedOn;
  PropHitHooks::of(engine).onExplodingPropDamaged = [&](float d) { passedOn.push_back(d); };
  rh::SceneObject& o = target("Barrel", 0);
  auto* prop = o.addComponent<ExplodObject>();
  gun->damage = 20.0f;
  shoot(2);
  // An exploding prop starts with 50 health, so two shots of 20 leave 10. The third is more than
  // what is left and kills it.
  EXPECT_FLOAT_EQ(prop->health, 10.0f);
  EXPECT_FALSE(prop->isDead);
  EXPECT_EQ(passedOn, (std::vector<float>{20.0f, 20.0f}));
  shoot();
  EXPECT_TRUE(prop->isDead);
  EXPECT_FALSE(o.getComponent<rh::MeshRenderer>()->enabled()) << "fractured";

  // The same prop on the crushing layer takes no damage, and nothing is passed on.
  rh::SceneObject& other = target("Crushable", kCrushLayer);
  // One metre nearer than the barrel, which still stands at 5 m, so this prop is the first thing
  // the shot meets.
  other.transform().setPosition({0.0f, 0.0f, 4.0f});
  auto* notDamaged = other.addComponent<ExplodObject>();
  other.setLayer(kCrushLayer);  // ExplodObject only tags; the layer is the scene's choice
  // Drops the entries from the barrel, so anything found below must have come from this prop.
  passedOn.clear();
  shoot();
  EXPECT_FLOAT_EQ(notDamaged->health, 50.0f);
  EXPECT_TRUE(passedOn.empty());
}

TEST_F(PropHitTest, AnEarlierHandlerIsKeptAndInstallingAgainDoesNotDoubleTheDamage) {
  std::vector<std::string> earlier;
  // Set before installing, so the new handler has something to wrap; it must still be called once
  // for the shot.
  rh::CharacterHooks::of(engine).onWeaponHit = [&](rh::Weapon&, const rh::RaycastHit& hit) {
    earlier.push_back(hit.object->name());
  };
  installPropHitHandling(engine);
  installPropHitHandling(engine);
  rh::SceneObject& o = target("Barrel", 0);
  auto* prop = o.addComponent<ExplodObject>();
  shoot();
  EXPECT_EQ(earlier, std::vector<std::string>{"Barrel"});
  // The gun keeps its default damage, which takes 10 from the 50. A handler installed twice would
  // leave 30.
  EXPECT_FLOAT_EQ(prop->health, 40.0f) << "one handler, one hit";
}

// A grenade's blast breaks props by the same layer rules, with the blast's damage.
TEST_F(PropHitTest, ABlastCrushesLayer13PropsAndDamagesExplodingOnes) {
  installPropHitHandling(engine);
  installPropHitHandling(engine);
  std::vector<float> passedOn;
  PropHitHooks::of(engine).onExplodingPropDamaged = [&](float d) { passedOn.push_back(d); };
  rh::SceneObject& lampObject = target("Lamp", kCrushLayer);
  auto* lamp = lampObject.addComponent<CorridorLamp>();
  lamp->NormalMesh = lampObject;
  rh::SceneObject& pot = target("Pot", 0);
  auto* prop = pot.addComponent<ExplodObject>();
  // Layer 23 is neither the crush layer nor the default one, so this prop must keep its full
  // health although it could explode.
  rh::SceneObject& wall = target("Wall", 23);
  auto* wallProp = wall.addComponent<ExplodObject>();
  const auto& blast = rh::CharacterHooks::of(engine).onBlastHit;
  // SetUp cleared this hook, so finding it set shows that the install covers blasts as well as
  // shots. Calling an empty function below would throw.
  ASSERT_TRUE(blast);
  // The struck objects are handed over directly with no ray involved, so it does not matter that
  // all three stand in the same place.
  for (rh::SceneObject* struck : {&lampObject, &pot, &wall}) blast(*struck, 30.0f);
  EXPECT_TRUE(lamp->Crushed);
  // 50 less one blast of 30; applied twice, it would have gone below zero.
  EXPECT_FLOAT_EQ(prop->health, 20.0f);
  EXPECT_EQ(passedOn, std::vector<float>{30.0f}) << "once: installing twice does not double it";
  EXPECT_FLOAT_EQ(wallProp->health, 50.0f);
}

TEST_F(PropHitTest, TheGameRegistryInstallsIt) {
  // Nothing here calls installPropHitHandling, and SetUp has emptied the hooks, so the handling
  // can come from the registration alone. Registering twice must not double the damage checked at
  // the end.
  rh::registerGameComponents();
  rh::registerGameComponents();
  rh::SceneObject& o = target("Lamp", kCrushLayer);
  auto* lamp = o.addComponent<CorridorLamp>();
  lamp->NormalMesh = o;
  rh::SceneObject& pot = target("Pot", 0);
  // Two metres to the side, out of the first shot's path, so that shot reaches the lamp alone.
  pot.transform().setPosition({2.0f, 0.0f, 5.0f});
  auto* prop = pot.addComponent<ExplodObject>();
  shoot();
  EXPECT_TRUE(lamp->Crushed);
  // Turns the gun towards the pot, which also takes the lamp out of the line of fire.
  gun->transform().lookAt({2.0f, 0.0f, 5.0f});
  shoot();
  EXPECT_FLOAT_EQ(prop->health, 40.0f);
}

}  // namespace
}  // namespace game::world_test
