// The shotgun, the belt-fed machine gun, the paired pistols and the rocket launcher: what each
// changes in the shared firearm shape.

#include "rig_test_scene.h"

namespace game::rig_test {
namespace {

// Gives every variant a floor and a player rig. The derived fixtures add a make() that builds the
// weapon, equips it and waits out its ready clip, so their tests start with a gun that can be used
// at once.
class FirearmVariants : public RigScene {
 protected:
  void SetUp() override {
    addFloor();
    rig = addRig();
  }
  Rig rig;
};

// Builds the trench gun with separate clips for opening, loading a shell and the two ways of
// closing, so that a test can tell from the clip's name which path the reload took.
class Shotgun : public FirearmVariants {
 protected:
  // The clip argument is also the magazine's size, because currentammo is set before equip(). The
  // 0.5 s run at the end outlasts the 0.4 s ready clip.
  trenchgun* make(int clip, int reserve) {
    trenchgun* w = addWeapon<trenchgun>(rig, "TrenchGun",
                                        {{"fire", 0.4f},
                                         {"pump", 0.5f},
                                         {"toreload", 0.3f},
                                         {"reloadonce", 0.5f},
                                         {"reloadlast", 0.4f},
                                         {"reloadlast2", 0.6f},
                                         {"ready", 0.4f},
                                         {"hide", 0.3f}});
    w->fireAnim = "fire";
    w->pumpAnim = "pump";
    w->toreloadAnim = "toreload";
    w->reloadonceAnim = "reloadonce";
    w->reloadlastAnim = "reloadlast";
    w->reloadlast2Anim = "reloadlast2";
    w->readyAnim = "ready";
    w->hideAnim = "hide";
    w->shellejectdelay = 0.2f;
    w->reloadlast2Sound = sound("shotgun-close", 0.3f);
    // A child object standing for the shell in the hand. The weapon switches it on and off, and
    // the tests read its active state.
    handshell = &engine.createObject("HandShell", &w->object());
    w->handshell = handshell;
    w->currentammo = clip;
    w->ammo = reserve;
    equip(rig, {w});
    run(0.5);
    return w;
  }
  rh::SceneObject* handshell = nullptr;
};

// With 3 of 8 loaded and 2 in reserve, both shells go in and the gun stops at 5. Because it was
// not empty at the start, it closes with reloadlast and throws out no case.
TEST_F(Shotgun, LoadsShellByShellShowingEachInTheHandAndClosesWithoutSound) {
  trenchgun* w = make(8, 2);
  w->currentammo = 3;
  rh::ClipPlayer* clips = w->object().getComponent<rh::ClipPlayer>();
  tap("Reload");
  ASSERT_TRUE(w->isreloading);
  int handFrames = 0;
  std::string last;
  ASSERT_TRUE(runUntil([&] {
    // Counts the frames in which the hand shell is visible, added up over all the insertions.
    if (handshell->activeSelf()) ++handFrames;
    if (!clips->currentClip().empty()) last = std::string(clips->currentClip());
    return !w->isreloading;
  }));
  EXPECT_EQ(w->currentammo, 5);
  EXPECT_EQ(w->ammo, 0);
  // 0.3 of a 0.5 s insertion clip per shell, two shells: 18 frames at 60 a second.
  EXPECT_NEAR(handFrames, 18, 2);
  EXPECT_EQ(last, "reloadlast");
  EXPECT_EQ(w->casesEjected(), 0) << "a reload with shells left throws out nothing";
}

// Two shells are fired with the key held. The first is followed by a pump that throws out its
// case. The second empties the gun and goes straight to the reload, which takes 2 of the 6 in
// reserve and leaves the last case to the closing clip.
TEST_F(Shotgun, TheLastShellIsNotPumpedAndTheReloadFromEmptyEndsWithTheSecondClosingAndACase) {
  trenchgun* w = make(2, 6);
  rh::ClipPlayer* clips = w->object().getComponent<rh::ClipPlayer>();
  hold("Fire1");
  bool pumpedAfterLast = false;
  ASSERT_TRUE(runUntil([&] {
    // The empty magazine is part of the condition because the pump after the first shot, with one
    // shell left, is expected.
    if (w->currentammo == 0 && clips->currentClip() == "pump") pumpedAfterLast = true;
    return w->isreloading;
  }));
  letGo("Fire1");
  EXPECT_EQ(w->shotsFired(), 2);
  EXPECT_FALSE(pumpedAfterLast);
  EXPECT_EQ(w->casesEjected(), 1) << "only the first shot's pump threw out a case";
  std::string last;
  ASSERT_TRUE(runUntil([&] {
    if (!clips->currentClip().empty()) last = std::string(clips->currentClip());
    return !w->isreloading;
  }));
  EXPECT_EQ(last, "reloadlast2");
  EXPECT_EQ(w->currentammo, 2);
  EXPECT_EQ(w->ammo, 4);
  // The case is counted half a second later, which is longer than the 0.2 s shellejectdelay set in
  // make().
  run(0.5);
  EXPECT_EQ(w->casesEjected(), 2) << "the second closing throws out the last case";
}

// retract shows that the throw is under way when fire is pressed. The shotgun still shoots, where
// the machine gun refuses.
TEST_F(Shotgun, FiresWhileAGrenadeIsThrown) {
  trenchgun* w = make(5, 10);
  rig.selector->grenade = 2;
  tap("ThrowGrenade");
  ASSERT_TRUE(w->retract);
  hold("Fire1");
  engine.frame(kDt);
  letGo("Fire1");
  EXPECT_EQ(w->shotsFired(), 1);
}

// Builds the MG42 with five belt cartridge objects, which the weapon shows or hides as its
// magazine runs low.
class MachineGun : public FirearmVariants {
 protected:
  MG42Shooter* make(int clip, int reserve) {
    MG42Shooter* w = addWeapon<MG42Shooter>(
        rig, "MG42",
        {{"fire", 0.1f}, {"reload", 3.0f}, {"reload2", 2.0f}, {"ready", 0.4f}, {"hide", 0.3f}});
    w->fireAnim = "fire";
    w->fireAnimSpeed = 1.0f;
    w->reloadAnim = "reload";
    w->reload2Anim = "reload2";
    w->readyAnim = "ready";
    w->hideAnim = "hide";
    // Collects the five separate fields so that a loop can fill them. bullets[i] is the object in
    // field i + 1, so bullets[3] is the fourth cartridge.
    rh::ObjectRef* belt[] = {&w->bullet1, &w->bullet2, &w->bullet3, &w->bullet4, &w->bullet5};
    for (int i = 0; i < 5; ++i) {
      bullets[i] = &engine.createObject("bullet" + std::to_string(i + 1), &w->object());
      *belt[i] = bullets[i];
    }
    w->currentammo = clip;
    w->ammo = reserve;
    equip(rig, {w});
    run(0.5);
    return w;
  }
  // Counts the belt objects that are switched on, whichever they are.
  int shown() const {
    int n = 0;
    for (rh::SceneObject* b : bullets) n += b->activeSelf() ? 1 : 0;
    return n;
  }
  rh::SceneObject* bullets[5] = {};
};

// From 1 to 3 cartridges, the belt shows one more than the magazine holds. At 5 or more it shows
// all five, and at exactly 4 it is left as it was.
TEST_F(MachineGun, TheBeltShowsTheCartridgesLeftAndKeepsItsStateAtFour) {
  MG42Shooter* w = make(50, 0);
  struct Row {
    int cartridges;
    int shownAfter;
  };
  // The order of the rows matters, because one weapon goes through them all: 4 shows two objects
  // after the row with 1, but five after the row with 5.
  const Row rows[] = {{50, 5}, {3, 4}, {2, 3}, {1, 2}, {4, 2}, {5, 5}, {4, 5}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.cartridges);
    w->currentammo = r.cartridges;
    engine.frame(kDt);
    EXPECT_EQ(shown(), r.shownAfter);
  }
}

// The shot itself hides a belt object, ahead of the count that the next frame would show. From 3
// cartridges, the first shot hides the fourth object and the next one the third.
TEST_F(MachineGun, HoldingFireTakesTheNextBeltCartridgeOutAtEachShot) {
  MG42Shooter* w = make(50, 100);
  w->currentammo = 3;
  engine.frame(kDt);
  EXPECT_EQ(shown(), 4) << "three cartridges show four on the belt";
  hold("Fire1");
  engine.frame(kDt);
  EXPECT_FALSE(bullets[3]->activeSelf()) << "the fourth goes out at the shot";
  engine.frame(kDt);
  EXPECT_EQ(shown(), 3);
  ASSERT_TRUE(runUntil([&] { return w->currentammo == 1; }, 1));
  EXPECT_FALSE(bullets[2]->activeSelf()) << "then the third";
  letGo("Fire1");
}

// What is left in the magazine is lost, not returned: 12 of 50 with 100 in reserve becomes 50 and
// 50, not 50 and 62. With 30 loaded and 20 in reserve, the gun even ends with fewer, 20 and 0.
TEST_F(MachineGun, AReloadDropsTheCartridgesLeftAndFillsFromTheReserve) {
  struct Case {
    const char* name;
    int left, reserve;
    const char* clip;
    int magazineAfter, reserveAfter;
  };
  const Case cases[] = {
      {"12 of 50, 100 in reserve", 12, 100, "reload", 50, 50},
      {"2 left: the short clip", 2, 100, "reload2", 50, 50},
      {"reserve smaller than the magazine", 30, 20, "reload", 20, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine.loadSceneFromText("Empty", R"({"objects": []})");
    // The rig went with the old scene, so the floor and the rig are built again before make() uses
    // them.
    SetUp();
    MG42Shooter* w = make(50, c.reserve);
    w->currentammo = c.left;
    engine.frame(kDt);
    tap("Reload");
    ASSERT_TRUE(w->isreloading);
    EXPECT_EQ(w->object().getComponent<rh::ClipPlayer>()->currentClip(), c.clip);
    ASSERT_TRUE(runUntil([&] { return !w->isreloading; }));
    EXPECT_EQ(w->currentammo, c.magazineAfter);
    EXPECT_EQ(w->ammo, c.reserveAfter);
  }
}

// The 0.3 s of held fire has room for several 0.1 s fire clips, so a gun that could shoot would
// show it in the count.
TEST_F(MachineGun, CannotFireOrThrowWhileAGrenadeIsUnderWay) {
  MG42Shooter* w = make(50, 100);
  rig.selector->grenade = 2;
  tap("ThrowGrenade");
  ASSERT_TRUE(w->retract);
  EXPECT_FALSE(w->canfire);
  hold("Fire1");
  run(0.3);
  letGo("Fire1");
  EXPECT_EQ(w->shotsFired(), 0);
}

// The guns take turns, each with its own fire clip and shell position. The positions lie 0.3 m to
// either side of the camera, so the sign of a case's x tells which gun threw it.
TEST_F(FirearmVariants, PairedPistolsFireInTurnEachCaseFromItsOwnGun) {
  akimboshooter* w = addWeapon<akimboshooter>(
      rig, "Akimbo",
      {{"fire1", 0.2f}, {"fire2", 0.2f}, {"reload", 1.5f}, {"ready", 0.3f}, {"hide", 0.3f}});
  w->fireAnim1 = "fire1";
  w->fireAnim2 = "fire2";
  w->reloadAnim = "reload";
  w->readyAnim = "ready";
  w->shellejectdelay = 0.05f;
  w->fireAudioSource1 = w->object().addComponent<rh::AudioSource>();
  w->fireAudioSource2 = w->object().addComponent<rh::AudioSource>();
  rh::SceneObject& left = engine.createObject("ShellLeft", rig.camera);
  left.transform().setLocalPosition({-0.3f, 0, 0.4f});
  rh::SceneObject& right = engine.createObject("ShellRight", rig.camera);
  right.transform().setLocalPosition({0.3f, 0, 0.4f});
  w->shellPos1 = &left;
  w->shellPos2 = &right;
  w->currentammo = 10;
  w->ammo = 20;
  equip(rig, {w});
  run(0.4);
  rh::ClipPlayer* clips = w->object().getComponent<rh::ClipPlayer>();
  // Takes the last body found as the newest one, so nothing else with a Rigidbody may be created
  // between the shot and this call.
  auto newestShell = [&]() -> glm::vec3 {
    std::vector<rh::Rigidbody*> bodies;
    engine.findComponents(bodies);
    return bodies.back()->transform().position();
  };
  tap("Fire1");
  EXPECT_EQ(clips->currentClip(), "fire1") << "the first gun fires first";
  // Longer than the 0.05 s shellejectdelay, so the case is out by the time it is looked for.
  run(0.1);
  EXPECT_LT(newestShell().x, 0.0f) << "its case leaves from the first gun's side";
  run(0.2);
  tap("Fire1");
  EXPECT_EQ(clips->currentClip(), "fire2");
  run(0.1);
  EXPECT_GT(newestShell().x, 0.0f);
  EXPECT_EQ(w->currentammo, 8);
}

// One rocket is loaded and three are in reserve. Reload does nothing until the shot has emptied
// the launcher, which then takes one rocket and leaves two.
TEST_F(FirearmVariants, TheRocketLauncherReloadsOnlyFromEmptyAndItsRocketExplodesOnContact) {
  rh::SceneObject& rocket = addTemplate(
      "RocketTemplate", R"([{"type": "Rocket", "fields": {"mask": )" + std::to_string(kShotMask) +
                            R"(, "blast": {"radius": 3}}}])");
  panzershreck* w = addWeapon<panzershreck>(rig, "Panzershreck",
                                            {{"fire", 0.5f}, {"reload", 2.0f}, {"ready", 0.3f}});
  w->fireAnim = "fire";
  w->reloadAnim = "reload";
  w->readyAnim = "ready";
  w->projectile = &rocket;
  rh::SceneObject& muzzleEnd = engine.createObject("RocketStart", rig.camera);
  muzzleEnd.transform().setLocalPosition({0, 0, 1});
  w->projectilePos = &muzzleEnd;
  w->currentammo = 1;
  w->ammo = 3;
  equip(rig, {w});
  rh::SceneObject& wall = addBox("Wall", {0, 1.75f, 12}, {6, 4, 0.5f});
  // Its near face is at 10.6 m and the wall's is at 11.75 m, so the crate comes first along the
  // line of flight.
  rh::SceneObject& crate = addBox("Crate", {0, 1.75f, 11}, {0.8f, 0.8f, 0.8f});
  crate.addComponent<rh::Crate>()->health = 50;
  (void)wall;
  run(0.4);
  tap("Reload");
  EXPECT_FALSE(w->isreloading) << "a full launcher ignores Reload";
  tap("Fire1");
  EXPECT_EQ(w->currentammo, 0);
  ASSERT_TRUE(runUntil([&] { return w->isreloading; }, 2.0)) << "an emptied launcher reloads";
  ASSERT_TRUE(runUntil([&] { return engine.find("Crate") == nullptr; }, 2.0))
      << "the rocket's blast destroys the crate in front of the wall";
  ASSERT_TRUE(runUntil([&] { return !w->isreloading; }));
  EXPECT_EQ(w->currentammo, 1);
  EXPECT_EQ(w->ammo, 2);
}

}  // namespace
}  // namespace game::rig_test
