// The shovel's swing and strike, the grenade thrower, and the grenade spacing every weapon
// shares through the selector.

#include "rig_test_scene.h"

namespace game::rig_test {
namespace {

// Provides the rig and builders for a shovel, a rifle and a target, so that the shovel's own
// strike can be tested apart from the melee and grenade actions that a rifle starts.
class MeleeAndGrenades : public RigScene {
 protected:
  void SetUp() override {
    addFloor();
    rig = addRig();
  }
  // Wires the shovel to the rig by hand, with two swing clips of 0.7 s each. The returned weapon
  // still has to go through equip().
  shovel* makeShovel() {
    rh::SceneObject& o = engine.createObject("Shovel", rig.camera);
    // Kept inactive while its components are added and its fields filled in.
    o.setActive(false);
    rh::ClipPlayer* clips = o.addComponent<rh::ClipPlayer>();
    clips->playAutomatically = false;
    clips->addClip("swing1", 0.7f);
    clips->addClip("swing2", 0.7f);
    clips->addClip("ready", 0.3f);
    shovel* s = o.addComponent<shovel>();
    s->fireAnims = {"swing1", "swing2"};
    s->fireSounds = {sound("swing-a"), sound("swing-b")};
    s->fireAudioSource = o.addComponent<rh::AudioSource>();
    s->myAudioSource = o.addComponent<rh::AudioSource>();
    s->readyAnim = "ready";
    s->player = rig.player;
    s->rayfirer = rig.firerObject;
    s->grenadethrower = rig.thrower;
    s->meleeweapon = rig.melee;
    s->weaponcamera = rig.weaponLens;
    return s;
  }
  Kar98* makeRifle(const std::string& name) {
    Kar98* w = addWeapon<Kar98>(rig, name, boltRifleClips());
    nameBoltRifleClips(w);
    w->currentammo = 5;
    w->ammo = 10;
    return w;
  }
  // Puts a thin box at eye height in front of the player, with a probe that adds up the damage it
  // takes. Its near face is 0.1 m closer than the distance given.
  DamageProbe* target(float distance) {
    rh::SceneObject& t = addBox("Target", {0, 1.75f, distance}, {1, 1, 0.2f});
    return t.addComponent<DamageProbe>();
  }
  int grenadesInWorld() {
    std::vector<rh::Grenade*> g;
    engine.findComponents(g);
    return static_cast<int>(g.size());
  }
  Rig rig;
};

// The shovel's own range of 2 and damage of 10 are set to differ from the results: the target at
// 2.5 m lies beyond that range and still takes 50, and the one at 3.5 m takes nothing.
TEST_F(MeleeAndGrenades, TheShovelStrikesThreeMetresWithFiftyWhateverItsOwnRangeSays) {
  struct Case {
    float distance;
    float taken;
  };
  const Case cases[] = {{2.5f, 50.0f}, {3.5f, 0.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.distance);
    engine.loadSceneFromText("Empty", R"({"objects": []})");
    SetUp();
    shovel* s = makeShovel();
    s->range = 2.0f;
    s->damage = 10.0f;
    DamageProbe* probe = target(c.distance);
    equip(rig, {s});
    EXPECT_EQ(rig.selector->ammunitionText(), "") << "the shovel shows no ammunition";
    run(0.4);
    tap("Fire1");
    run(0.4);
    EXPECT_FLOAT_EQ(probe->total(), c.taken);
  }
}

// Swings start at 0, 0.7, 1.4 and 2.1 s, so 2.2 s of held fire gives four.
TEST_F(MeleeAndGrenades, HoldingFireSwingsOncePerSwingClip) {
  shovel* s = makeShovel();
  equip(rig, {s});
  run(0.4);
  hold("Fire1");
  run(0.7 * 3 + 0.1);
  letGo("Fire1");
  EXPECT_EQ(s->swings(), 4);
}

// The grenade is taken from the count at the press, before it leaves the hand; thrown() is checked
// once the sequence has run.
TEST_F(MeleeAndGrenades, OneGrenadeIsThrownOnceAndTheSecondPressFindsNone) {
  Kar98* w = makeRifle("Rifle");
  equip(rig, {w});
  rig.selector->grenade = 1;
  run(0.6);
  tap("ThrowGrenade");
  EXPECT_TRUE(w->retract);
  EXPECT_EQ(rig.selector->grenade, 0);
  run(1.5);
  EXPECT_EQ(rig.throwerLogic->thrown(), 1);
  EXPECT_FALSE(w->retract) << "back once the throw clip is over";
  tap("ThrowGrenade");
  EXPECT_FALSE(w->retract) << "no grenades: nothing starts";
  EXPECT_EQ(rig.throwerLogic->thrown(), 1);
}

// The spacing is kept by the selector, so changing weapons does not get round it. The count goes
// from 5 to 4 with the first throw, stays there for the press half a second later, and drops to 3
// once the second has passed.
TEST_F(MeleeAndGrenades, GrenadePressesWithinASecondStartOneThrowEvenAcrossWeapons) {
  Kar98* first = makeRifle("First");
  Kar98* second = makeRifle("Second");
  second->readyAnim = "";  // so only the spacing can refuse it when it comes out
  equip(rig, {first, second});
  rig.selector->grenade = 5;
  // Without a switch delay, select(1) can bring out the other rifle while the last throw is still
  // within its second.
  rig.selector->switchDelay = 0.0f;
  run(0.6);
  tap("ThrowGrenade");
  run(0.5 - 2 * kDt);
  tap("ThrowGrenade");
  EXPECT_EQ(rig.selector->grenade, 4) << "0.5 s apart on one weapon: one throw";

  run(1.5);
  tap("ThrowGrenade");
  EXPECT_EQ(rig.selector->grenade, 3);
  ASSERT_TRUE(rig.selector->select(1));
  run(0.1);
  ASSERT_EQ(rig.selector->current(), &second->object());
  EXPECT_FALSE(rig.thrower->activeSelf()) << "the throw cut short by the switch is undone";
  tap("ThrowGrenade");
  EXPECT_FALSE(second->retract) << "within a second on the other weapon: refused";
  // Together with the 0.1 s before it, this puts the next press more than a second after the last
  // accepted one.
  run(1.0);
  hold("ThrowGrenade");
  engine.frame(kDt);
  letGo("ThrowGrenade");
  EXPECT_TRUE(second->retract) << "a second later its grenade sequence starts";
}

// The two waits follow the grenade's life: it appears some time after the press, when the hand
// lets go, and the crate disappears when it explodes. By then the grenade itself must be gone too.
TEST_F(MeleeAndGrenades, AThrownGrenadeExplodesAfterItsFuseAndBreaksACrateNearby) {
  Kar98* w = makeRifle("Rifle");
  equip(rig, {w});
  rig.selector->grenade = 1;
  // Where a throw from eye height lands: 8 m/s forward, 2 m/s up.
  rh::SceneObject& crate = addBox("Crate", {0, 0.4f, 6.0f}, {0.8f, 0.8f, 0.8f});
  crate.addComponent<rh::Crate>()->health = 60;
  run(0.6);
  tap("ThrowGrenade");
  ASSERT_TRUE(runUntil([&] { return grenadesInWorld() == 1; }, 2.0));
  ASSERT_TRUE(runUntil([&] { return engine.find("Crate") == nullptr; }, 4.0));
  EXPECT_EQ(grenadesInWorld(), 0);
}

// The key is held well past the first frame, yet the probe must read 50; a second strike from the
// same press would make it 100.
TEST_F(MeleeAndGrenades, MeleeFromARifleShowsTheMeleeObjectOnceForItsClip) {
  Kar98* w = makeRifle("Rifle");
  DamageProbe* probe = target(2.0f);
  equip(rig, {w});
  run(0.6);
  hold("Melee");
  engine.frame(kDt);
  EXPECT_TRUE(rig.melee->activeSelf());
  run(0.3);
  letGo("Melee");
  run(0.5);
  EXPECT_FALSE(rig.melee->activeSelf());
  EXPECT_FALSE(w->retract);
  EXPECT_FLOAT_EQ(probe->total(), 50.0f) << "one strike while the object showed";
}

}  // namespace
}  // namespace game::rig_test
