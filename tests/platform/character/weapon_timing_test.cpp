// Rate of fire, magazine, reserve and reload, all in game time, and the input that drives the
// current weapon.

#include "character_test_scene.h"
#include "platform/log/log.h"

namespace rh::character_test {
namespace {

// Checks when a weapon may shoot or reload, counting frames of 1/60 s against game time. Some
// tests call the weapon directly and others press the buttons, so both the weapon's own limits and
// the path from input to the current weapon are covered. The fixture runs two frames first, so the
// rifle is already out and started.
class WeaponTiming : public CharacterScene {
 protected:
  void SetUp() override {
    addFloor();
    rig = addPlayer();
    engine.runFrames(2, kDt);
  }
  // Calls fire() once per frame for `frames` frames; returns the shots fired.
  int fireEveryFrame(Weapon& w, int frames) {
    int shots = 0;
    for (int i = 0; i < frames; ++i) {
      // The frame comes before the attempt, so each call to fire() sees a new game time unless
      // time is frozen.
      engine.frame(kDt);
      if (w.fire()) ++shots;
    }
    return shots;
  }
  PlayerRig rig;
};

TEST_F(WeaponTiming, TheRateOfFireLimitsShotsPerSecondOfGameTime) {
  Weapon& rifle = *rig.rifle;  // 5 shots a second
  // Shots are 0.2 s or 12 frames apart: frames 1, 13, 25, 37 and 49 fire, and the next would be
  // frame 61.
  EXPECT_EQ(fireEveryFrame(rifle, 60), 5);
  EXPECT_EQ(rifle.ammoInMagazine, 25);
  // At half speed a second of real time is half a second of game time.
  engine.setTimeScale(0.5f);
  // 60 frames now make 0.5 s of game time, which has room for shots about 0, 0.2 and 0.4 s in.
  EXPECT_EQ(fireEveryFrame(rifle, 60), 3);
}

TEST_F(WeaponTiming, AFrozenGameNeitherFiresNorReloads) {
  Weapon& rifle = *rig.rifle;
  engine.setTimeScale(0.0f);
  EXPECT_FALSE(rifle.canFire());
  EXPECT_EQ(fireEveryFrame(rifle, 30), 0);
  engine.setTimeScale(1.0f);
  EXPECT_EQ(fireEveryFrame(rifle, 1), 1);

  rifle.reload();
  ASSERT_TRUE(rifle.isReloading());
  engine.setTimeScale(0.0f);
  engine.runFrames(600, kDt);  // ten seconds of real time, none of game time
  EXPECT_TRUE(rifle.isReloading());
  EXPECT_EQ(rifle.ammoInMagazine, 29);
  engine.setTimeScale(1.0f);
  // 95 frames are about 1.58 s; exactly 90 would leave the result to rounding.
  engine.runFrames(95, kDt);  // past the 1.5 s reload
  EXPECT_FALSE(rifle.isReloading());
  EXPECT_EQ(rifle.ammoInMagazine, 30);
}

TEST_F(WeaponTiming, AnEmptyMagazineReloadsFromTheReserve) {
  Weapon& w = *rig.rifle;
  w.fireRate = 100;  // faster than the frames: one shot per frame
  w.magazineSize = w.ammoInMagazine = 3;
  w.reserveAmmo = 4;
  w.reloadTime = 1.0f;
  EXPECT_EQ(fireEveryFrame(w, 3), 3);
  EXPECT_FALSE(w.isReloading());
  EXPECT_FALSE(w.fire()) << "empty";
  EXPECT_TRUE(w.isReloading()) << "trying to fire an empty weapon starts the reload";

  // 55 frames are about 0.92 s, just short of the reload time. The ten after that cross it with
  // enough frames left to empty the magazine of 3.
  EXPECT_EQ(fireEveryFrame(w, 55), 0) << "no shots while reloading";
  EXPECT_TRUE(w.isReloading());
  EXPECT_EQ(fireEveryFrame(w, 10), 3) << "the reload ends after 1 s of game time";
  // The loop's last calls met an empty magazine and have already begun the second reload, yet the
  // reserve still reads 1: rounds leave it when a reload ends, not when it starts.
  EXPECT_EQ(w.reserveAmmo, 1);

  EXPECT_FALSE(w.fire());
  engine.runFrames(61, kDt);
  EXPECT_EQ(w.ammoInMagazine, 1) << "only what the reserve held";
  EXPECT_EQ(w.reserveAmmo, 0);
  EXPECT_EQ(fireEveryFrame(w, 5), 1);
  EXPECT_FALSE(w.fire());
  EXPECT_FALSE(w.isReloading()) << "nothing left to reload";
}

TEST_F(WeaponTiming, ReloadIsRefusedWhenFullOrWithoutReserve) {
  Weapon& w = *rig.rifle;
  w.reload();
  EXPECT_FALSE(w.isReloading()) << "full magazine";
  // Makes room in the magazine, so the empty reserve is the one reason left to refuse.
  w.ammoInMagazine = 5;
  w.reserveAmmo = 0;
  w.reload();
  EXPECT_FALSE(w.isReloading()) << "empty reserve";
}

TEST_F(WeaponTiming, PuttingTheWeaponAwayCancelsItsReload) {
  Weapon& w = *rig.rifle;
  w.ammoInMagazine = 0;
  w.reload();
  ASSERT_TRUE(w.isReloading());
  // No frame runs between the two selections, so the reload has to be dropped by the switch
  // itself, and coming back does not resume it.
  rig.list->selectWeapon(1);
  rig.list->selectWeapon(0);
  EXPECT_FALSE(w.isReloading());
  EXPECT_EQ(w.ammoInMagazine, 0);
}

struct TriggerCase {
  const char* name;
  bool automatic;
  int heldFrames;
  int expectedShots;
};

TEST_F(WeaponTiming, Fire1DrivesTheCurrentWeapon) {
  const TriggerCase cases[] = {
      {"single shots: one per press", false, 60, 1},
      {"automatic: the rate of fire while held", true, 60, 5},
  };
  for (const TriggerCase& c : cases) {
    SCOPED_TRACE(c.name);
    Weapon& w = *rig.rifle;
    w.automatic = c.automatic;
    w.ammoInMagazine = 30;
    // The count runs on over both cases, so the shots are taken as a difference.
    const int before = w.shotsFired();
    input.press("Fire1");
    engine.runFrames(c.heldFrames, kDt);
    input.release("Fire1");
    // Half a second released shows that firing stops, and lets the cool-down pass before the next
    // case.
    engine.runFrames(30, kDt);
    EXPECT_EQ(w.shotsFired() - before, c.expectedShots);
  }
}

TEST_F(WeaponTiming, TheReloadButtonReloadsTheCurrentWeapon) {
  Weapon& w = *rig.rifle;
  w.ammoInMagazine = 10;
  input.press("Reload");
  engine.frame(kDt);
  input.release("Reload");
  EXPECT_TRUE(w.isReloading());
  EXPECT_FALSE(rig.pistol->isReloading());
}

TEST_F(WeaponTiming, ADeadPlayerDoesNotShoot) {
  rig.player->die();
  input.press("Fire1");
  engine.runFrames(30, kDt);
  EXPECT_EQ(rig.rifle->shotsFired(), 0);
  EXPECT_FALSE(rig.rifle->fire()) << "nor through the game's own calls";
}

TEST_F(WeaponTiming, OnlyTheCurrentWeaponListensToTheTrigger) {
  rig.list->selectWeapon(1);
  rig.rifle->object().setActive(true);  // both out, the pistol is still the current one
  input.press("Fire1");
  engine.runFrames(30, kDt);
  EXPECT_EQ(rig.rifle->shotsFired(), 0);
  EXPECT_EQ(rig.pistol->shotsFired(), 1);
}

TEST_F(WeaponTiming, NonsenseSettingsAreNamedWhenTheWeaponComesOut) {
  rig.pistol->fireRate = 0;
  rig.pistol->magazineSize = rig.pistol->ammoInMagazine = 0;
  // Capturing has to start before the selection, as the warnings are logged when the weapon comes
  // out.
  ScopedLogCapture log;
  rig.list->selectWeapon(1);
  engine.frame(kDt);
  EXPECT_TRUE(log->containsSubstring("\"Pistol\": fireRate 0.000000 is not positive"));
  EXPECT_TRUE(log->containsSubstring("\"Pistol\": magazineSize 0 holds nothing"));
  EXPECT_FALSE(rig.pistol->fire());
}

}  // namespace
}  // namespace rh::character_test
