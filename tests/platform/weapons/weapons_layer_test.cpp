// The weapons pack's base layer on its own: the selector's table, text and switching, the
// raycast firer's hits, the blast and what answers it, and procedural clip poses.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/media/clip_player.h"
#include "platform/media/clip_pose.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "platform/weapons/blast.h"
#include "platform/weapons/breakables.h"
#include "platform/weapons/raycast_firer.h"
#include "platform/weapons/weapon_selector.h"
#include "support/temp_assets.h"

namespace rh {
namespace {

// Frame step for all waits below: n frames advance the engine by n / 60 seconds.
constexpr double kDt = 1.0 / 60.0;

// Stands in for weapons and damage receivers by recording the messages it is sent. Damage is kept
// apart as numbers, so the vector's size also tells how many hits arrived.
class Probe : public Component {
 public:
  std::vector<std::string> heard;
  std::vector<float> damage;
  void onCreated() override {
    defineOperation("doRetract", [this](const MessageArg&) { heard.push_back("doRetract"); });
    defineOperation("doNormal", [this](const MessageArg&) { heard.push_back("doNormal"); });
    defineOperation("pickAmmo", [this](const MessageArg& a) {
      heard.push_back("pickAmmo " + std::to_string(argInt(a)));
    });
    defineOperation("Damage", [this](const MessageArg& a) { damage.push_back(argFloat(a)); });
  }
};

class WeaponsLayer : public ::testing::Test {
 protected:
  // Asks for the engine's physics world before any test adds a collider or body.
  WeaponsLayer() { PhysicsWorld::of(engine); }
  SceneObject& box(const std::string& name, glm::vec3 at, glm::vec3 size) {
    SceneObject& o = engine.createObject(name);
    o.transform().setPosition(at);
    o.addComponent<BoxCollider>()->setSize(size);
    return o;
  }
  // Builds a player whose weapons are child objects, each with a Probe. Only weapon 0 is active,
  // matching the selector's initial current weapon.
  WeaponSelector* selectorWith(int weapons) {
    SceneObject& player = engine.createObject("Player");
    WeaponSelector* s = player.addComponent<WeaponSelector>();
    // Fifteen frames of kDt; a test that waits for a switch has to run longer than that.
    s->switchDelay = 0.25f;
    for (int i = 0; i < weapons; ++i) {
      SceneObject& w = engine.createObject("Weapon" + std::to_string(i), &player);
      w.addComponent<Probe>();
      w.setActive(i == 0);
      s->weapons.push_back(&w);
    }
    return s;
  }
  Probe* probeOf(WeaponSelector* s, int i) {
    return s->weapons[static_cast<size_t>(i)]->getComponent<Probe>();
  }
  // Writes a template holding one bare object called `name`, then loads it. Tests can then look
  // for a spawned effect with engine.find(name).
  SceneObject* effectTemplate(const std::string& name) {
    assets.writeFile("templates/" + name + ".json", R"({"object": {"name": ")" + name + R"("}})");
    return engine.loadTemplate("templates/" + name);
  }
  // Declared before the engine because the engine is constructed from its directory; it is also
  // destroyed after the engine.
  test_support::TempAssetsDir assets;
  Engine engine{assets.dir()};
};

TEST_F(WeaponsLayer, TheAmmunitionTextIsMagazineSlashReserveAndBlankForMinusOne) {
  WeaponSelector* s = selectorWith(3);
  EXPECT_EQ(s->ammoTable().size(), 3u) << "sized to the weapon list on first use";
  struct Case {
    int magazine, reserve;
    const char* text;
  };
  // Only a reserve of -1 blanks the text; -2 is printed like any other number.
  const Case cases[] = {{12, 40, "12 / 40"}, {0, 0, "0 / 0"}, {5, -1, ""}, {5, -2, "5 / -2"}};
  for (const Case& c : cases) {
    s->currentAmmo = c.magazine;
    s->setAmmoEntry(c.reserve);
    EXPECT_EQ(s->ammunitionText(), c.text);
  }
}

TEST_F(WeaponsLayer, SwitchingRetractsHidesShowsAndReadiesInThatOrder) {
  WeaponSelector* s = selectorWith(3);
  engine.frame(kDt);
  ASSERT_TRUE(s->select(2));
  // The message goes out inside select() itself, before another frame runs.
  EXPECT_EQ(probeOf(s, 0)->heard, std::vector<std::string>{"doRetract"});
  EXPECT_TRUE(s->weapons[0]->activeSelf()) << "still out while its hide clip plays";
  EXPECT_FALSE(s->select(1)) << "one switch at a time";
  // 20 / 60 = 0.33 s, past the 0.25 s switch delay.
  for (int i = 0; i < 20; ++i) engine.frame(kDt);
  EXPECT_FALSE(s->weapons[0]->activeSelf());
  EXPECT_TRUE(s->weapons[2]->activeSelf());
  EXPECT_EQ(probeOf(s, 2)->heard, std::vector<std::string>{"doNormal"});
  EXPECT_EQ(s->currentWeapon, 2);
}

TEST_F(WeaponsLayer, SwitchRequestsAreRefusedWhenTheyCannotBeMet) {
  WeaponSelector* s = selectorWith(2);
  engine.frame(kDt);
  struct Case {
    const char* name;
    int index;
    bool allowed;
  };
  // The first three cases allow switching, so the index alone causes the refusal. The last uses a
  // valid index, so only canswitch can.
  const Case cases[] = {{"the current weapon", 0, true},
                        {"no such weapon", 5, true},
                        {"negative", -1, true},
                        {"switching not allowed", 1, false}};
  for (const Case& c : cases) {
    s->canswitch = c.allowed;
    EXPECT_FALSE(s->select(c.index)) << c.name;
  }
  s->canswitch = true;
  // The same index that was just refused now works, so refused requests leave no switch pending.
  EXPECT_TRUE(s->select(1));
}

TEST_F(WeaponsLayer, AnAmmunitionPickUpGrowsTheEntryAndTellsTheWeapon) {
  WeaponSelector* s = selectorWith(2);
  engine.frame(kDt);
  s->setAmmoEntry(10);
  EXPECT_TRUE(s->pickAmmo(30));
  EXPECT_EQ(s->ammoEntry(), 40);
  // The weapon is told the new total, 10 + 30 = 40, not the amount picked up.
  EXPECT_EQ(probeOf(s, 0)->heard.back(), "pickAmmo 40");
  s->setAmmoEntry(-1);
  EXPECT_FALSE(s->pickAmmo(30)) << "a weapon without ammunition takes none";
  EXPECT_EQ(s->ammoEntry(), -1);
}

TEST_F(WeaponsLayer, TheFirerDamagesUpwardsThroughTheHierarchyAndPushesBodies) {
  SceneObject& firerObject = engine.createObject("Firer");
  RaycastFirer* firer = firerObject.addComponent<RaycastFirer>();
  // Without spread the shot runs straight along +z into the plate.
  firer->inaccuracy = 0;
  firer->damage = 35;
  firer->range = 20;
  SceneObject& target = engine.createObject("Target");
  // The probe is on the parent and the collider on the child, so damage is recorded only if it
  // travels up the hierarchy.
  Probe* probe = target.addComponent<Probe>();
  SceneObject& part = engine.createObject("Plate", &target);
  part.transform().setPosition({0, 0, 10});
  // The near face is at z = 10 - 0.1 = 9.9: within the range of 20, beyond the range of 9 set at
  // the end.
  part.addComponent<BoxCollider>()->setSize({1, 1, 0.2f});
  // Keeps the plate from falling out of the line of fire while frames run.
  part.addComponent<Rigidbody>()->setUseGravity(false);
  // The entry with an empty tag is the fallback; the other is for objects tagged "Metal".
  firer->impacts = {{"", effectTemplate("Spark")}, {"Metal", effectTemplate("MetalSpark")}};
  engine.frame(kDt);
  ASSERT_EQ(firer->fire(), 1);
  // Checked before the second shot, which would add another entry.
  EXPECT_EQ(probe->damage, std::vector<float>{35});
  EXPECT_NE(engine.find("Spark"), nullptr) << "the fallback effect for an untagged object";
  part.setTag("Metal");
  ASSERT_EQ(firer->fire(), 1);
  EXPECT_NE(engine.find("MetalSpark"), nullptr);
  // The push shows up as velocity once physics has stepped.
  for (int i = 0; i < 5; ++i) engine.frame(kDt);
  EXPECT_GT(part.getComponent<Rigidbody>()->velocity().z, 0.0f) << "pushed along the shot";
  firer->range = 9;
  EXPECT_EQ(firer->fire(), 0) << "out of range";
}

TEST_F(WeaponsLayer, TheMeleeStrikeUsesItsOwnFixedReachAndDamage) {
  SceneObject& firerObject = engine.createObject("Firer");
  RaycastFirer* firer = firerObject.addComponent<RaycastFirer>();
  // Range and damage differ from the melee values on purpose: using them would miss the box at 2.9
  // or record 5 instead of 50.
  firer->range = 1;
  firer->damage = 5;
  struct Case {
    float distance;
    int hits;
  };
  // The two distances bracket the reach: the near faces are at 2.89, which is hit, and 3.19, which
  // is not.
  for (const Case c : {Case{2.9f, 1}, Case{3.2f, 0}}) {
    SceneObject& t = box("Target", {0, 0, c.distance}, {2, 2, 0.02f});
    Probe* probe = t.addComponent<Probe>();
    engine.frame(kDt);
    EXPECT_EQ(firer->melee(), c.hits) << c.distance;
    EXPECT_EQ(probe->damage, c.hits ? std::vector<float>{50} : std::vector<float>{});
    // The box has to be gone before the next case, or the one at 2.9 would still be struck when
    // 3.2 is tried.
    engine.destroy(t);
    engine.frame(kDt);
  }
}

TEST_F(WeaponsLayer, BlastDamageFallsOffWithDistance) {
  Blast blast;
  blast.radius = 4;
  blast.damage = 200;
  struct Case {
    float distance, damage;
  };
  // Damage falls linearly to zero at the radius: at 1 it is 200 x (1 - 1/4) = 150. At 9 the same
  // formula would give -250, so it must stop at 0.
  for (const Case c : {Case{0, 200}, Case{1, 150}, Case{2, 100}, Case{4, 0}, Case{9, 0}}) {
    EXPECT_FLOAT_EQ(blastDamageAt(blast, c.distance), c.damage) << c.distance;
  }
}

TEST_F(WeaponsLayer, ABlastDamagesEachReceiverOnceAndSetsOffExplosivesInReach) {
  SceneObject& target = engine.createObject("Target");
  Probe* probe = target.addComponent<Probe>();
  for (float x : {-0.3f, 0.3f}) {  // two colliders of one receiver
    SceneObject& part = engine.createObject("Part", &target);
    // Both parts are about 2.02 from the blast's centre, inside its radius of 3, so the target
    // could be found twice.
    part.transform().setPosition({x, 0, 2});
    part.addComponent<BoxCollider>();
  }
  SceneObject& barrel = box("Barrel", {0, 0, -2.5f}, {0.6f, 1, 0.6f});
  Explosive* explosive = barrel.addComponent<Explosive>();
  // At 2.5 from the centre the blast deals 100 x (1 - 2.5/3), about 16.7, enough to use up 10
  // health.
  explosive->health = 10;
  explosive->blast.radius = 4.4f;  // reaches the crate, not the target
  // Its near face is 4.5 from the first blast, beyond that radius of 3, but only 2 from the
  // barrel's centre.
  SceneObject& crate = box("Crate", {0, 0, -5}, {1, 1, 1});
  crate.addComponent<Crate>()->health = 30;
  engine.frame(kDt);
  Blast blast;
  blast.radius = 3;
  blast.damage = 100;
  // Counts the target once for its two parts, plus the barrel. The crate, set off through the
  // barrel, is not included.
  EXPECT_EQ(explode(engine, glm::vec3(0), blast), 2);
  // Fatal, because the next check reads element 0.
  ASSERT_EQ(probe->damage.size(), 1u);
  // The nearer of its two colliders, sqrt(0.3² + 2²) from the centre.
  EXPECT_NEAR(probe->damage[0], 100 * (1 - std::sqrt(4.09f) / 3), 0.01f);
  EXPECT_TRUE(explosive->exploded());
  engine.frame(kDt);
  EXPECT_EQ(engine.find("Barrel"), nullptr);
  EXPECT_EQ(engine.find("Crate"), nullptr) << "out of the first blast's reach, inside the barrel's";
}

TEST_F(WeaponsLayer, AFallingTargetGoesDownAtZeroAndStandsUpLater) {
  SceneObject& t = box("Target", {0, 1, 5}, {1, 1, 0.1f});
  FallingTarget* target = t.addComponent<FallingTarget>();
  target->maxHealth = 100;
  target->resetSeconds = 1;
  engine.frame(kDt);
  // Leaves 40 of 100 health; the second hit takes it past zero.
  t.sendMessage("Damage", 60.0f);
  EXPECT_FALSE(target->down());
  t.sendMessage("Damage", 60.0f);
  EXPECT_TRUE(target->down());
  t.sendMessage("Damage", 60.0f);
  EXPECT_EQ(target->timesDown(), 1) << "hits on a fallen target do nothing";
  // Half a second in, the target is tipped over and its one-second reset has not run out. The 60
  // frames after that bring the total to 1.5 s.
  for (int i = 0; i < 30; ++i) engine.frame(kDt);
  EXPECT_NEAR(t.transform().localEulerAngles().x, 90, 0.5f);
  for (int i = 0; i < 60; ++i) engine.frame(kDt);
  EXPECT_FALSE(target->down());
  EXPECT_FLOAT_EQ(target->health(), 100);
}

TEST_F(WeaponsLayer, PoseClipsInterpolateBetweenKeysAndHoldTheEnds) {
  PoseClip clip;
  clip.clip = "fire";
  clip.keys = {{0.0f, {0, 0, 0}, {0, 0, 0}},
               {0.2f, {0, 0, -0.1f}, {-10, 0, 0}},
               {1.0f, {0, 0, 0}, {0, 0, 0}}};
  struct Case {
    float t, z, pitch;
  };
  // 0.1 and 0.6 are the midpoints of the two uneven spans, so both give half the middle key: -0.05
  // and -5. Times -1 and 2 lie outside the keys and take the first and last one.
  for (const Case c : {Case{-1, 0, 0}, Case{0.1f, -0.05f, -5}, Case{0.2f, -0.1f, -10},
                       Case{0.6f, -0.05f, -5}, Case{2, 0, 0}}) {
    const PoseKey k = samplePose(clip, c.t);
    EXPECT_NEAR(k.position.z, c.z, 1e-5) << c.t;
    EXPECT_NEAR(k.rotation.x, c.pitch, 1e-4) << c.t;
  }
}

TEST_F(WeaponsLayer, AClipPoseMovesTheModelWhileItsClipPlaysAndRestsAfter) {
  // The clip player sits on the weapon and the pose on its child, so the pose has to follow a
  // player further up the hierarchy.
  SceneObject& weapon = engine.createObject("Weapon");
  ClipPlayer* clips = weapon.addComponent<ClipPlayer>();
  // The model must stay at rest until the explicit play() below.
  clips->playAutomatically = false;
  clips->addClip("fire", 0.5f);
  SceneObject& model = engine.createObject("Model", &weapon);
  // A rest offset that no key mentions. x staying at 0.1 shows that the pose is added to the rest
  // position instead of replacing it.
  model.transform().setLocalPosition({0.1f, 0, 0});
  ClipPose* pose = model.addComponent<ClipPose>();
  // Key times are fractions of the clip's length, not seconds. After 0.25 s of the 0.5 s clip the
  // pose is at key 0.5, so y is 0.2; read as seconds it would be only 0.1.
  pose->clips = {
      {"fire",
       {{0, {0, 0, 0}, {0, 0, 0}}, {0.5f, {0, 0.2f, 0}, {0, 0, 0}}, {1, {0, 0, 0}, {0, 0, 0}}}}};
  engine.frame(kDt);
  clips->play("fire");
  for (int i = 0; i < 15; ++i) engine.frame(kDt);  // a quarter second: the middle of the clip
  // One frame is 1/30 of the clip and moves y by about 0.013, so the tolerance allows for being a
  // frame off.
  EXPECT_NEAR(model.transform().localPosition().y, 0.2f, 0.02f);
  EXPECT_FLOAT_EQ(model.transform().localPosition().x, 0.1f);
  // 45 frames in total make 0.75 s, well past the clip's end, so the model is back at its rest
  // height.
  for (int i = 0; i < 30; ++i) engine.frame(kDt);
  EXPECT_FLOAT_EQ(model.transform().localPosition().y, 0.0f);
}

}  // namespace
}  // namespace rh
