/*
 * Fires and reloads three guns that refill in one motion. A shot spends one cartridge, starts its
 * flash and other delayed effects as sequences, and calls reload() itself when the magazine runs
 * out. reload() picks a clip and hands its length to setreload(), which divides that time into two
 * waits with the refill between them. The guns share this path and differ in the hooks they
 * override, such as the first wait's share, the clip, and the belt or marker step.
 */
#include "player/magazine_guns.h"

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/math/random.h"
#include "platform/media/audio_source.h"
#include "platform/media/clip_player.h"
#include "platform/weapons/camera_recoil.h"
#include "platform/weapons/raycast_firer.h"
#include "platform/weapons/weapon_selector.h"

namespace game {

// ---- The whole-magazine reload ----

void MagazineGun::reload() {
  if (reloadRefused()) return;
  // Picked once, so that the clip that times the reload is also the one played. MG42Shooter
  // chooses by currentammo, which the refill is going to change.
  const std::string& clip = reloadClip();
  startSequence(setreload(clipLength(clip)));
  if (rh::AudioSource* a = myAudioSource.get(); a && reloadSound) a->playOneShot(reloadSound, 1.0f);
  if (rh::ClipPlayer* clips = myanimation.get()) clips->play(clip);
}

rh::Sequence MagazineGun::setreload(float waitTime) {
  beginReload();
  // Taken before the first wait, so the refill works from the count at the start of the reload
  // even if currentammo changes meanwhile.
  const int oldammo = currentammo;
  const float f1 = firstShare();
  co_await rh::wait(f1 * waitTime);
  refillWholeMagazine(oldammo);
  co_await rh::wait((1.0f - f1) * waitTime);
  finishReload();
}

namespace {
// Registers the fields that the three guns have in common. It is a template because the field
// table is typed by the concrete gun, and each describe() then adds that gun's own fields.
template <class T>
void describeMagazineGun(rh::FieldTable<T>& f) {
  Firearm::describeShared(f);
  inherited(f, "reloadSound", &T::reloadSound);
  inherited(f, "reloadAnim", &T::reloadAnim);
}
}  // namespace

// ---- MG42Shooter ----

void MG42Shooter::describe(rh::FieldTable<MG42Shooter>& f) {
  describeMagazineGun(f);
  inherited(f, "fireAudioSource", &MG42Shooter::fireAudioSource);
  inherited(f, "projectilecount", &MG42Shooter::projectilecount);
  inherited(f, "inaccuracy", &MG42Shooter::inaccuracy);
  inherited(f, "spreadNormal", &MG42Shooter::spreadNormal);
  inherited(f, "spreadAim", &MG42Shooter::spreadAim);
  inherited(f, "force", &MG42Shooter::force);
  inherited(f, "damage", &MG42Shooter::damage);
  inherited(f, "range", &MG42Shooter::range);
  inherited(f, "fireAnim", &MG42Shooter::fireAnim);
  inherited(f, "reload2Anim", &MG42Shooter::reload2Anim);
  inherited(f, "shell", &MG42Shooter::shell);
  inherited(f, "shellPos", &MG42Shooter::shellPos);
  inherited(f, "shellejectdelay", &MG42Shooter::shellejectdelay);
  inherited(f, "muzzlesmoke", &MG42Shooter::muzzlesmoke);
  inherited(f, "muzzle", &MG42Shooter::muzzle);
  inherited(f, "rayfirer", &MG42Shooter::rayfirer);
  inherited(f, "bullet1", &MG42Shooter::bullet1);
  inherited(f, "bullet2", &MG42Shooter::bullet2);
  inherited(f, "bullet3", &MG42Shooter::bullet3);
  inherited(f, "bullet4", &MG42Shooter::bullet4);
  inherited(f, "bullet5", &MG42Shooter::bullet5);
  inherited(f, "nextbullet", &MG42Shooter::nextbullet);
}

// One to three cartridges left select reload2Anim, the same counts at which beltStep() starts
// hiding part of the belt. An empty magazine, or four and more, selects reloadAnim.
const std::string& MG42Shooter::reloadClip() const {
  return currentammo >= 1 && currentammo <= 3 ? reload2Anim : reloadAnim;
}

// Matches the visible belt to currentammo. Below four this step only hides cartridges; the full
// set is shown again once the count is back at five or more.
void MG42Shooter::beltStep() {
  const std::array<rh::ObjectRef*, 5> belt{&bullet1, &bullet2, &bullet3, &bullet4, &bullet5};
  if (currentammo >= 5) {
    // None of the visible cartridges is due to go yet, so fire() is given none to blink.
    nextbullet = nullptr;
    for (rh::ObjectRef* b : belt) showObject(*b, true);
  } else if (currentammo == 4) {
    // The belt keeps whatever it shows.
  } else {
    // 3, 2, 1 or no cartridges: the belt shows bullet1 up to that many, the last of them is the
    // next to blink out; with none, all five are hidden and bullet1 is next.
    const int left = std::max(currentammo, 0);
    // For 3 cartridges, nextbullet is belt[3], which is bullet4, and only belt[4], bullet5, is
    // hidden here. The next shot then hides bullet4 through nextbullet. For 0, the index is 0 and
    // hiding starts at bullet1.
    nextbullet = *belt[static_cast<size_t>(left)];
    const int firstHidden = left == 0 ? 0 : left + 1;
    for (int i = firstHidden; i < 5; ++i) showObject(*belt[static_cast<size_t>(i)], false);
  }
}

void MG42Shooter::fire() {
  if (clipsBusy()) {
    // A call refused because of a running clip shows the cartridge again and an accepted shot
    // hides it, which together make it blink.
    showObject(nextbullet, true);
    return;
  }
  showObject(nextbullet, false);
  glm::vec3 p = transform().localPosition();
  // The kick is added to the current position, not to a rest position, so kicks add up until
  // something moves the gun back.
  p.z += rh::Random::global().rangeFloatInclusive(-0.05f, 0.05f);
  transform().setLocalPosition(p);
  startSequence(flashthemuzzle());
  if (rh::CameraRecoil* r = cameracontroller.get()) r->recoil(recoil);
  if (rh::RaycastFirer* firer = weaponfirer.get()) firer->fire();
  ++shotsFired_;
  shotSound(fireAudioSource.get(), 0.9f, 1.1f);
  if (rh::ClipPlayer* clips = myanimation.get()) clips->playAtSpeed(fireAnim, fireAnimSpeed);
  currentammo -= 1;
  startSequence(ejectshell(shellejectdelay));
  // The last shot starts the reload itself. The count is already 0 here, so reloadClip() gives
  // reloadAnim and not reload2Anim.
  if (currentammo <= 0) reload();
}

// ---- akimboshooter ----

void akimboshooter::describe(rh::FieldTable<akimboshooter>& f) {
  describeMagazineGun(f);
  inherited(f, "fireAudioSource1", &akimboshooter::fireAudioSource1);
  inherited(f, "fireAudioSource2", &akimboshooter::fireAudioSource2);
  inherited(f, "projectilecount", &akimboshooter::projectilecount);
  inherited(f, "inaccuracy", &akimboshooter::inaccuracy);
  inherited(f, "spreadNormal", &akimboshooter::spreadNormal);
  inherited(f, "spreadAim", &akimboshooter::spreadAim);
  inherited(f, "force", &akimboshooter::force);
  inherited(f, "damage", &akimboshooter::damage);
  inherited(f, "range", &akimboshooter::range);
  inherited(f, "fireAnim1", &akimboshooter::fireAnim1);
  inherited(f, "fireAnim2", &akimboshooter::fireAnim2);
  inherited(f, "shell", &akimboshooter::shell);
  inherited(f, "shellPos1", &akimboshooter::shellPos1);
  inherited(f, "shellPos2", &akimboshooter::shellPos2);
  inherited(f, "shellejectdelay", &akimboshooter::shellejectdelay);
  inherited(f, "muzzleLeft", &akimboshooter::muzzleLeft);
  inherited(f, "muzzlesmokeleft", &akimboshooter::muzzlesmokeleft);
  inherited(f, "muzzleRight", &akimboshooter::muzzleRight);
  inherited(f, "muzzlesmokeright", &akimboshooter::muzzlesmokeright);
  inherited(f, "fireleft", &akimboshooter::fireleft);
  inherited(f, "rayfirer", &akimboshooter::rayfirer);
}

void akimboshooter::onstart() {
  if (rh::AudioSource* a = fireAudioSource1.get()) a->stop();
  if (rh::AudioSource* a = fireAudioSource2.get()) a->stop();
  Firearm::onstart();
  // Tested after the shared start, so a gun that is still reloading at this point leaves the
  // marker as it is. markerStep() is the counterpart that shows the marker again.
  if (!isreloading) {
    if (rh::WeaponSelector* s = inventory.get()) s->showAimMarker(false);
  }
}

void akimboshooter::markerStep() {
  if (rh::WeaponSelector* s = inventory.get()) s->showAimMarker(true);
}

void akimboshooter::fire() {
  // Returning before fireleft flips keeps the turn with the same gun when a shot is refused.
  if (clipsBusy()) return;
  kickBack();
  if (rh::CameraRecoil* r = cameracontroller.get()) {
    r->raise(recoil * static_cast<float>(engine().deltaTime()) * rh::CameraRecoil::kRecoilRate);
  }
  startSequence(ejectFromGunInTurn(shellejectdelay));
  // The flash reads the gun before the turn passes: the first gun with fireleft clear.
  startSequence(fireleft ? flashFrom(muzzleRight.get(), muzzlesmokeright.get())
                         : flashFrom(muzzleLeft.get(), muzzlesmokeleft.get()));
  if (rh::RaycastFirer* firer = weaponfirer.get()) firer->fire();
  ++shotsFired_;
  rh::AudioSource* source = fireleft ? fireAudioSource2.get() : fireAudioSource1.get();
  const std::string& clip = fireleft ? fireAnim2 : fireAnim1;
  // The turn passes only after the flash, sound and clip have been chosen. Starting with fireleft
  // false, the shot uses muzzleLeft, fireAudioSource1 and fireAnim1; the next one, with fireleft
  // true, uses muzzleRight, fireAudioSource2 and fireAnim2. Moving the flip above those choices
  // would mix the two guns' effects.
  fireleft = !fireleft;
  shotSound(source, 0.9f, 1.0f);
  if (rh::ClipPlayer* clips = myanimation.get()) clips->playAtSpeed(clip, fireAnimSpeed);
  currentammo -= 1;
  if (currentammo <= 0) reload();
}

// The case reads the turn after its wait, when it has passed to the other gun: so the case of
// the first gun's shot (fireleft now set) leaves from shellPos1.
rh::Sequence akimboshooter::ejectFromGunInTurn(float waitTime) {
  // The pairing of case and gun relies on this wait ending before another shot flips fireleft
  // again, so shellejectdelay has to stay shorter than the time between shots.
  co_await rh::wait(waitTime);
  spawnShell(fireleft ? shellPos1 : shellPos2);
}

// ---- panzershreck ----

void panzershreck::describe(rh::FieldTable<panzershreck>& f) {
  describeMagazineGun(f);
  inherited(f, "fireAudioSource", &panzershreck::fireAudioSource);
  inherited(f, "fireAnim", &panzershreck::fireAnim);
  inherited(f, "muzzlesmoke", &panzershreck::muzzlesmoke);
  inherited(f, "muzzle", &panzershreck::muzzle);
  inherited(f, "projectile", &panzershreck::projectile);
  inherited(f, "projectilePos", &panzershreck::projectilePos);
}

void panzershreck::onstart() {
  Firearm::onstart();
  if (!isreloading) {
    if (rh::WeaponSelector* s = inventory.get()) s->showAimMarker(false);
  }
}

// Fires by creating an object instead of casting a ray: this gun reports hasRaycastFirer() as
// false and has no firer call here.
void panzershreck::fire() {
  if (clipsBusy()) return;
  startSequence(flashthemuzzle());
  kickBack();
  if (rh::CameraRecoil* r = cameracontroller.get()) {
    r->raise(recoil * static_cast<float>(engine().deltaTime()) * rh::CameraRecoil::kRecoilRate);
  }
  // The rocket takes its place and rotation from projectilePos, so both objects are needed for one
  // to appear. The rest of the shot, including the spent cartridge, does not depend on them.
  if (rh::SceneObject* rocket = projectile.get()) {
    if (rh::SceneObject* at = projectilePos.get()) {
      engine().instantiate(*rocket, at->transform().position(), at->transform().rotation());
    }
  }
  ++shotsFired_;
  shotSound(fireAudioSource.get(), 0.9f, 1.0f);
  if (rh::ClipPlayer* clips = myanimation.get()) clips->playAtSpeed(fireAnim, fireAnimSpeed);
  currentammo -= 1;
  if (currentammo <= 0) reload();
}

}  // namespace game
