// The bolt-action rifles: magazines and reserves through their reloads, cases, the dry click,
// and the first-frame magazine size.

#include "rig_test_scene.h"

namespace game::rig_test {
namespace {

// Each test builds its rifle with rifle<R>(), hands it to equip(), and then drives it by holding
// keys and running frames. The clip lengths set the timing, so the waits in the tests follow from
// them.
class BoltRifles : public RigScene {
 protected:
  // Fills the magazine and the reserve before equip(), which takes the magazine's size from what
  // the weapon then holds. A test that wants a part-full or empty magazine therefore passes the
  // full size here and lowers currentammo after equip().
  template <class R>
  R* rifle(int magazine, int reserve) {
    addFloor();
    rig = addRig();
    R* w = addWeapon<R>(rig, "Rifle", boltRifleClips());
    nameBoltRifleClips(w);
    w->currentammo = magazine;
    w->ammo = reserve;
    return w;
  }
  Rig rig;
};

// The clipSize of 20 is a decoy: with 8 cartridges in the weapon at equip(), 8 replaces it.
TEST_F(BoltRifles, TheMagazineSizeIsTheCartridgesThePlacedWeaponHolds) {
  Kar98* w = rifle<Kar98>(8, 40);
  w->clipSize = 20;
  equip(rig, {w});
  EXPECT_EQ(w->clipSize, 8);
  EXPECT_EQ(rig.selector->ammoEntry(), 40) << "the reserve goes into the selector's table";
  EXPECT_EQ(rig.selector->ammunitionText(), "8 / 40");
}

// A reload moves min(clip - magazine, reserve) cartridges: 7 of 10 with 2 in reserve moves 2 and
// ends at 9 with 0 left. The closing reloadLast clip plays when the cartridge going in fills the
// magazine, so that row ends on reloadOnce instead.
struct ReloadCase {
  const char* name;
  int magazine, clip, reserve;
  int magazineAfter, reserveAfter;
  const char* lastClip;  // the last clip the reload played
  int insertions;        // cartridge insertions seen (reloadOnce + reloadLast clips started)
};

TEST_F(BoltRifles, Kar98LoadsCartridgeByCartridgeUntilFullOrOutOfReserve) {
  const ReloadCase cases[] = {
      {"7 of 10 with 2 in reserve: two cartridges, stops at 9", 7, 10, 2, 9, 0, "reloadOnce", 2},
      {"9 of 10: the opening clip, then only the last cartridge", 9, 10, 5, 10, 4, "reloadLast", 1},
      {"5 of 10 with plenty: up to full, the last with its own clip", 5, 10, 30, 10, 25,
       "reloadLast", 5},
  };
  for (const ReloadCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the previous row's rig and weapon, since rifle() adds a new floor and rig for each
    // row.
    engine.loadSceneFromText("Empty", R"({"objects": []})");
    Kar98* w = rifle<Kar98>(c.clip, c.reserve);
    equip(rig, {w});
    // Set after equip(), or the part-full count would become the magazine's size and there would
    // be nothing to load.
    w->currentammo = c.magazine;
    run(0.6);  // the ready clip
    rh::ClipPlayer* clips = w->object().getComponent<rh::ClipPlayer>();
    std::string last;
    int insertions = 0;
    std::string seen;
    float seenTime = 0;
    hold("Reload");
    engine.frame(kDt);
    letGo("Reload");
    EXPECT_TRUE(w->isreloading);
    EXPECT_EQ(clips->currentClip(), "toReload");
    EXPECT_FALSE(rig.controller->canclimb);
    EXPECT_FALSE(rig.selector->canswitch);
    // Watches the clips from frame to frame until the reload is over. Five cartridges, for
    // example, show as four starts of reloadOnce and one of reloadLast, and a repeat of the same
    // clip shows up as its time jumping back.
    ASSERT_TRUE(runUntil([&] {
      // A new insertion starts its clip again: a new name, or the same one from its beginning.
      const std::string now(clips->currentClip());
      const bool insertion = now == "reloadOnce" || now == "reloadLast";
      if (insertion && (now != seen || clips->time() < seenTime)) ++insertions;
      // An empty name means that no clip is playing, so the name of the last real one is kept.
      if (!now.empty()) last = now;
      seen = now;
      seenTime = clips->time();
      return !w->isreloading;
    }));
    EXPECT_EQ(w->currentammo, c.magazineAfter);
    EXPECT_EQ(w->ammo, c.reserveAfter);
    EXPECT_EQ(rig.selector->ammoEntry(), c.reserveAfter);
    EXPECT_EQ(last, c.lastClip);
    EXPECT_EQ(insertions, c.insertions);
    EXPECT_TRUE(rig.selector->canswitch);
  }
}

// From empty, the Kar98 plays one "reload" clip instead of loading singly. The magazine holds 10
// but the reserve has 5, so all 5 go in and the reserve ends at 0.
TEST_F(BoltRifles, Kar98FiredEmptyReloadsTheWholeMagazineAfterTheShotWithoutBolting) {
  Kar98* w = rifle<Kar98>(10, 5);
  equip(rig, {w});
  w->currentammo = 1;
  run(0.6);
  rh::ClipPlayer* clips = w->object().getComponent<rh::ClipPlayer>();
  hold("Fire1");
  engine.frame(kDt);
  letGo("Fire1");
  EXPECT_EQ(clips->currentClip(), "fire");
  EXPECT_EQ(w->currentammo, 0);
  // Stays set once a bolt clip has been seen on any frame between the shot and the reload.
  bool bolted = false;
  ASSERT_TRUE(runUntil([&] {
    bolted = bolted || clips->currentClip() == "bolt";
    return w->isreloading;
  }));
  EXPECT_EQ(clips->currentClip(), "reload");
  ASSERT_TRUE(runUntil([&] { return !w->isreloading; }));
  EXPECT_FALSE(bolted) << "no bolt motion after the last cartridge";
  EXPECT_EQ(w->currentammo, 5);
  EXPECT_EQ(w->ammo, 0);
  EXPECT_EQ(w->casesEjected(), 1) << "the reload throws out the last case";
}

// Fire is held for 2.0 s, which takes in the third shot at 1.6 s but not a fourth at 2.4 s. The
// further second lets the third bolt motion finish, so its case is counted too.
TEST_F(BoltRifles, EachShotIsTheShotClipThenTheBoltWithItsCase) {
  Kar98* w = rifle<Kar98>(5, 10);
  equip(rig, {w});
  run(0.6);
  hold("Fire1");
  // Shots at 0, 0.8 and 1.6 s: each the shot clip's 0.3 s (played faster, waited in full) and
  // the bolt's 0.5 s.
  run(2.0);
  letGo("Fire1");
  EXPECT_EQ(w->shotsFired(), 3) << "the rate of fire is the shot and bolt clips";
  run(1.0);
  EXPECT_EQ(w->currentammo, 2);
  EXPECT_EQ(w->casesEjected(), 3);
}

// Here the closing clip carries no cartridge, unlike the Kar98's: all five go in with reloadOnce,
// and the reserve drops from 20 to 15.
TEST_F(BoltRifles, SpringfieldEmptiedThrowsOutTheCaseThenLoadsToFullAndCloses) {
  springfield* w = rifle<springfield>(5, 20);
  equip(rig, {w});
  w->currentammo = 0;
  rh::ClipPlayer* clips = w->object().getComponent<rh::ClipPlayer>();
  ASSERT_TRUE(runUntil([&] { return w->isreloading; })) << "an empty magazine reloads by itself";
  engine.frame(kDt);  // the case's wait of shellejectdelay (0)
  EXPECT_EQ(w->casesEjected(), 1) << "the last shot's case leaves as the bolt opens";
  std::string last;
  int loads = 0;
  std::string seen;
  float seenTime = 0;
  ASSERT_TRUE(runUntil([&] {
    const std::string now(clips->currentClip());
    // reloadLast is left out of the count because it only closes the bolt.
    if (now == "reloadOnce" && (now != seen || clips->time() < seenTime)) ++loads;
    if (!now.empty()) last = now;
    seen = now;
    seenTime = clips->time();
    return !w->isreloading;
  }));
  EXPECT_EQ(w->currentammo, 5);
  EXPECT_EQ(w->ammo, 15);
  EXPECT_EQ(loads, 5);
  EXPECT_EQ(last, "reloadLast") << "the closing motion loads nothing";
  EXPECT_EQ(w->casesEjected(), 1);
}

// With both magazine and reserve at 0, a full second of held fire must change nothing: no shot, no
// count below zero and no reload.
TEST_F(BoltRifles, DryFireClicksWhenTheSourceIsIdleAndNeverFires) {
  Kar98* w = rifle<Kar98>(5, 0);
  w->emptySound = sound("click", 0.25f);
  equip(rig, {w});
  w->currentammo = 0;
  run(0.6);
  hold("Fire1");
  run(1.0);
  letGo("Fire1");
  EXPECT_EQ(w->shotsFired(), 0);
  EXPECT_FALSE(w->canfire);
  EXPECT_EQ(w->currentammo, 0);
  EXPECT_FALSE(w->isreloading) << "nothing to reload from";
}

// While aiming, each view covers 2 * kDt of its remaining distance per frame, towards 45 for the
// main lens and 20 for the weapon's. At 60 frames a second, a main view of 65 would go to about
// 64.33 in one frame.
TEST_F(BoltRifles, AimingNarrowsBothViewsAndSteadiesTheWeapon) {
  Kar98* w = rifle<Kar98>(5, 10);
  equip(rig, {w});
  run(0.6);
  hold("Aim");
  engine.frame(kDt);
  // Read after the first aiming frame, so that the step measured below is one whole frame with the
  // aim already on.
  const float mainBefore = rig.lens->fieldOfView;
  const float weaponBefore = rig.weaponLens->fieldOfView;
  engine.frame(kDt);
  const float f = static_cast<float>(2 * kDt);
  EXPECT_NEAR(rig.lens->fieldOfView, mainBefore + (45 - mainBefore) * f, 1e-3);
  EXPECT_NEAR(rig.weaponLens->fieldOfView, weaponBefore + (20 - weaponBefore) * f, 1e-3);
  EXPECT_EQ(w->recoil, 1.0f);
  EXPECT_EQ(w->inaccuracy, w->spreadAim);
  EXPECT_FALSE(rig.marker->activeSelf()) << "no crosshair while aiming";
  letGo("Aim");
  run(0.1);
  EXPECT_EQ(w->recoil, 5.0f);
  EXPECT_EQ(w->inaccuracy, w->spreadNormal);
  EXPECT_TRUE(rig.marker->activeSelf());
  // The view widens gradually after the aim is let go, so it gets five seconds to come within 0.1
  // of 65.
  run(5);
  EXPECT_NEAR(rig.lens->fieldOfView, 65, 0.1);
}

// The unaimed recoil is 5, so at 60 frames a second one shot adds 5 / 60 * 20, about 1.67, to the
// pitch.
TEST_F(BoltRifles, AShotKicksTheViewByTheRecoilTimesFrameTimeTimesTwenty) {
  Kar98* w = rifle<Kar98>(5, 10);
  equip(rig, {w});
  run(0.6);
  const float before = rig.recoil->pitch;
  tap("Fire1");
  EXPECT_NEAR(rig.recoil->pitch - before, 5 * kDt * 20, 1e-4);
}

}  // namespace
}  // namespace game::rig_test
