#pragma once
// The firearms that reload the whole magazine in one motion: the belt-fed machine gun, the pair
// of pistols fired in turn, and the rocket launcher. Their grenade and melee need `canfire` and
// hold it clear while they run. The reload: the flags are taken, f1 of the reload clip passes,
// the old cartridges are dropped and the magazine takes what the reserve can give, f2 passes,
// the flags are given back.

#include <array>

#include "player/firearm.h"

namespace game {

class MagazineGun : public Firearm {
 public:
  void reload() override;

 protected:
  bool retractNeedsCanfire() const override { return true; }
  virtual float firstShare() const = 0;
  virtual const std::string& reloadClip() const { return reloadAnim; }
  rh::Sequence setreload(float waitTime);
};

// Belt display: bullet1..bullet5 are the belt's visible cartridges, bullet5 the first to go.
class MG42Shooter : public MagazineGun {
 public:
  rh::ObjectRef bullet1, bullet2, bullet3, bullet4, bullet5;
  rh::ObjectRef nextbullet;
  std::string reload2Anim;

  MG42Shooter() {
    speed = 1.0f;
    recoil = 5.0f;
  }
  static void describe(rh::FieldTable<MG42Shooter>& f);
  void fire() override;

 protected:
  float firstShare() const override { return 0.35f; }
  const std::string& reloadClip() const override;
  bool aimChangesSpread() const override { return false; }
  bool emptyStepReadsAxis() const override { return false; }
  void beltStep() override;
};

class akimboshooter : public MagazineGun {
 public:
  rh::Ref<rh::AudioSource> fireAudioSource1, fireAudioSource2;
  std::string fireAnim1, fireAnim2;
  rh::ObjectRef shellPos1, shellPos2;
  rh::ObjectRef muzzleLeft, muzzlesmokeleft, muzzleRight, muzzlesmokeright;
  bool fireleft = false;

  akimboshooter() { speed = 1.0f; }
  static void describe(rh::FieldTable<akimboshooter>& f);
  void onstart() override;
  void fire() override;

 protected:
  float firstShare() const override { return 0.5f; }
  void markerStep() override;

 private:
  rh::Sequence ejectFromGunInTurn(float waitTime);
};

class panzershreck : public MagazineGun {
 public:
  rh::ObjectRef projectile;
  rh::ObjectRef projectilePos;

  static void describe(rh::FieldTable<panzershreck>& f);
  void onstart() override;
  void fire() override;

 protected:
  float firstShare() const override { return 0.4f; }
  bool hasRaycastFirer() const override { return false; }
  bool readsReloadButton() const override { return false; }
  bool aimChangesSpread() const override { return false; }
};

}  // namespace game
