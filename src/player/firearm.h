#pragma once
// The shape every firearm controller of the player's rig shares: each frame it eases the weapon
// and both cameras between the hip, aim, run and retracted poses, fires while "Fire1" is held,
// reloads from its reserve, kicks the view, flashes the muzzle, throws out spent cases, and hands
// grenade throws ("throwstuff") and melee strikes ("melee") to two objects of the rig.
//
// The members (Kar98, springfield, trenchgun, MG42Shooter, akimboshooter, panzershreck) add
// their own shot and reload sequences and a few changes to the update, through the hooks below.
// All waits use clip lengths as the weapon's clip player reports them.
//
// A reload cut short because the weapon was hidden leaves `isreloading` set; when the weapon is
// shown again its onstart() restarts the reload from the counts it has (the cartridges already
// moved stay moved). A grenade or melee sequence cut short the same way is undone when the
// weapon is hidden (the rig object hidden, the weapon no longer retracted).

#include <glm/glm.hpp>
#include <memory>
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/handle.h"
#include "platform/media/audio_source.h"
#include "platform/media/camera.h"
#include "platform/media/clip_player.h"
#include "platform/weapons/camera_recoil.h"
#include "platform/weapons/raycast_firer.h"
#include "platform/weapons/weapon_selector.h"

namespace game {

class playercontroller;

// Describes a field a member inherits: the table wants a pointer to a member of the member type.
template <class T, class V, class B>
void inherited(rh::FieldTable<T>& f, const char* name, V B::*member) {
  f.template field<V>(name, static_cast<V T::*>(member));
}

class Firearm : public rh::Component {
 public:
  glm::vec3 normalposition{0.0f}, aimposition{0.0f}, retractPos{0.0f};
  float aimFOV = 45.0f;
  float normalFOV = 65.0f;
  float weaponnormalFOV = 32.0f;
  float weaponaimFOV = 20.0f;
  float speed = 2.0f;
  rh::Ref<rh::AudioSource> myAudioSource;
  rh::Ref<rh::AudioSource> fireAudioSource;
  std::shared_ptr<rh::AudioClip> emptySound, fireSound, readySound, reloadSound, boltactionSound,
      toReloadSound, reloadOnceSound, reloadLastSound;
  int projectilecount = 1;
  float inaccuracy = 0.02f;
  float spreadNormal = 0.08f;
  float spreadAim = 0.02f;
  float force = 500.0f;
  float damage = 50.0f;
  float range = 100.0f;
  float recoil = 0.0f;
  std::string fireAnim;
  float fireAnimSpeed = 1.1f;
  std::string boltactionAnim, reloadAnim, toReloadAnim, reloadOnceAnim, reloadLastAnim, readyAnim,
      hideAnim;
  rh::ObjectRef shell;
  rh::ObjectRef shellPos;
  float shellejectdelay = 0.0f;
  int ammo = 200;
  int currentammo = 20;
  int clipSize = 20;
  rh::ObjectRef muzzlesmoke;
  rh::ObjectRef muzzle;
  rh::ObjectRef clipShell;
  rh::ObjectRef meleeweapon;
  rh::Ref<rh::Camera> weaponcamera;
  rh::ObjectRef recoilCamera;
  float runXrotation = 20.0f;
  float runYrotation = 0.0f;
  glm::vec3 runposition{0.0f};
  float nextField = 0.0f;
  float weaponnextfield = 0.0f;
  glm::vec3 wantedrotation{0.0f};
  bool canaim = true;
  bool canfire = true;
  bool canreload = true;
  bool retract = false;
  bool isreloading = false;
  rh::ObjectRef grenadethrower;
  rh::ObjectRef rayfirer;
  rh::ObjectRef player;
  rh::Ref<rh::RaycastFirer> weaponfirer;
  rh::Ref<playercontroller> playercontrol;
  rh::Ref<rh::WeaponSelector> inventory;
  rh::Ref<rh::CameraRecoil> cameracontroller;
  rh::Ref<rh::ClipPlayer> myanimation;

  // The fields all members share, for their describe().
  template <class T>
  static void describeShared(rh::FieldTable<T>& f);

  virtual void onstart();
  void doRetract();
  void pickAmmo(int inventoryAmmo);
  virtual void reload() = 0;
  virtual void fire() = 0;

  void onCreated() override;
  void onFirstFrame() override;
  void onFrame() override;
  void onDisabled() override;

  // Sequences started and steps taken, for logs and tests.
  int shotsFired() const { return shotsFired_; }
  int casesEjected() const { return casesEjected_; }

 protected:
  // ---- Hooks of the members ----
  virtual bool hasRaycastFirer() const { return true; }
  virtual bool readsReloadButton() const { return true; }
  // Grenade and melee also need `canfire`, and clear it while they run.
  virtual bool retractNeedsCanfire() const { return false; }
  virtual bool aimChangesSpread() const { return true; }
  virtual bool emptyStepReadsAxis() const { return true; }
  // Runs after the rotation step and before the empty-magazine step.
  virtual void beltStep() {}
  virtual void poseStep(float d);
  virtual void markerStep();

  // ---- Shared steps ----
  void retractPose(float d);
  void runPose(float d);
  void hipOrAimPose(float d);
  void moveTowards(const glm::vec3& target, float step);
  void kickBack();
  bool fireHeld() const;
  bool fireButtonHeld() const;
  bool aimHeld() const;
  bool clipsBusy() const;
  float clipLength(const std::string& clip) const;
  bool reloadRefused() const;
  void beginReload();
  void finishReload();
  // Cartridges left in the magazine are dropped; the magazine takes what the reserve can give.
  void refillWholeMagazine(int oldammo);
  void moveOneCartridge();
  void playOn(rh::AudioSource* source, const std::shared_ptr<rh::AudioClip>& clip,
              float pitch = 1.0f);
  void shotSound(rh::AudioSource* source, float lowPitch, float highPitch);
  void showObject(const rh::ObjectRef& o, bool shown);
  void configureFirer();
  rh::SceneObject* spawnShell(const rh::ObjectRef& at);

  rh::Sequence ejectshell(float waitTime);
  rh::Sequence flashthemuzzle();
  virtual rh::Sequence flashFrom(rh::SceneObject* flash, rh::SceneObject* smoke);
  rh::Sequence deactivateShell(float waitTime);
  rh::Sequence setThrowGrenade();
  rh::Sequence setMelee();
  rh::Sequence showRigObject(rh::ObjectRef rigObject, const char* message);

  int shotsFired_ = 0;
  int casesEjected_ = 0;
  bool rigSequence_ = false;  // a grenade or melee sequence has the weapon retracted
  // A shot's sequence (shot clip, then bolt or pump) is under way. The sequence waits each clip's
  // length at speed 1 while the shot clip plays faster, so the clip alone would leave a moment
  // in which a second shot could go off before the bolt; the shot holds until its cycle ends.
  bool shotCycle_ = false;
};

template <class T>
void Firearm::describeShared(rh::FieldTable<T>& f) {
  inherited(f, "normalposition", &T::normalposition);
  inherited(f, "aimposition", &T::aimposition);
  inherited(f, "retractPos", &T::retractPos);
  inherited(f, "aimFOV", &T::aimFOV);
  inherited(f, "normalFOV", &T::normalFOV);
  inherited(f, "weaponnormalFOV", &T::weaponnormalFOV);
  inherited(f, "weaponaimFOV", &T::weaponaimFOV);
  inherited(f, "speed", &T::speed);
  inherited(f, "myAudioSource", &T::myAudioSource);
  inherited(f, "emptySound", &T::emptySound);
  inherited(f, "fireSound", &T::fireSound);
  inherited(f, "readySound", &T::readySound);
  inherited(f, "recoil", &T::recoil);
  inherited(f, "fireAnimSpeed", &T::fireAnimSpeed);
  inherited(f, "readyAnim", &T::readyAnim);
  inherited(f, "hideAnim", &T::hideAnim);
  inherited(f, "ammo", &T::ammo);
  inherited(f, "currentammo", &T::currentammo);
  inherited(f, "clipSize", &T::clipSize);
  inherited(f, "meleeweapon", &T::meleeweapon);
  inherited(f, "weaponcamera", &T::weaponcamera);
  inherited(f, "recoilCamera", &T::recoilCamera);
  inherited(f, "runXrotation", &T::runXrotation);
  inherited(f, "runYrotation", &T::runYrotation);
  inherited(f, "runposition", &T::runposition);
  inherited(f, "nextField", &T::nextField);
  inherited(f, "weaponnextfield", &T::weaponnextfield);
  inherited(f, "wantedrotation", &T::wantedrotation);
  inherited(f, "canaim", &T::canaim);
  inherited(f, "canfire", &T::canfire);
  inherited(f, "canreload", &T::canreload);
  inherited(f, "retract", &T::retract);
  inherited(f, "isreloading", &T::isreloading);
  inherited(f, "grenadethrower", &T::grenadethrower);
  inherited(f, "player", &T::player);
}

}  // namespace game
