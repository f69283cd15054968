/*
 * Runs the shots and reloads of the bolt rifles as timed sequences on top of Firearm. A shot takes
 * one round, waits out the shot clip and then the bolt clip, with shotCycle_ set throughout. A
 * reload must first pass reloadRefused(), then works between beginReload() and finishReload(),
 * waiting on clip lengths and moving rounds from ammo to currentammo partway through a clip. The
 * two rifles differ in how an empty magazine is filled.
 */
#include "player/bolt_rifles.h"

#include "platform/engine/engine.h"
#include "platform/media/audio_source.h"
#include "platform/media/clip_player.h"
#include "platform/weapons/camera_recoil.h"
#include "platform/weapons/raycast_firer.h"

namespace game {

namespace {
template <class T>
void describeBoltRifle(rh::FieldTable<T>& f) {
  Firearm::describeShared(f);
  inherited(f, "fireAudioSource", &T::fireAudioSource);
  inherited(f, "boltactionSound", &T::boltactionSound);
  inherited(f, "toReloadSound", &T::toReloadSound);
  inherited(f, "reloadOnceSound", &T::reloadOnceSound);
  inherited(f, "reloadLastSound", &T::reloadLastSound);
  inherited(f, "projectilecount", &T::projectilecount);
  inherited(f, "inaccuracy", &T::inaccuracy);
  inherited(f, "spreadNormal", &T::spreadNormal);
  inherited(f, "spreadAim", &T::spreadAim);
  inherited(f, "force", &T::force);
  inherited(f, "damage", &T::damage);
  inherited(f, "range", &T::range);
  inherited(f, "fireAnim", &T::fireAnim);
  inherited(f, "boltactionAnim", &T::boltactionAnim);
  inherited(f, "toReloadAnim", &T::toReloadAnim);
  inherited(f, "reloadOnceAnim", &T::reloadOnceAnim);
  inherited(f, "reloadLastAnim", &T::reloadLastAnim);
  inherited(f, "shell", &T::shell);
  inherited(f, "shellPos", &T::shellPos);
  inherited(f, "shellejectdelay", &T::shellejectdelay);
  inherited(f, "muzzlesmoke", &T::muzzlesmoke);
  inherited(f, "muzzle", &T::muzzle);
  inherited(f, "rayfirer", &T::rayfirer);
}
}  // namespace

void BoltRifle::fire() {
  if (clipsBusy() || shotCycle_) return;
  kickBack();
  if (rh::CameraRecoil* r = cameracontroller.get()) r->recoil(recoil);
  startSequence(flashthemuzzle());
  if (rh::RaycastFirer* firer = weaponfirer.get()) firer->fire();
  ++shotsFired_;
  startSequence(setFire());
  // reloadRefused() turns this call away while the shot clip plays; setFire() asks again once its
  // wait for that clip is over.
  if (currentammo <= 0) reload();
}

rh::Sequence BoltRifle::setFire() {
  shotCycle_ = true;
  shotSound(fireAudioSource.get(), 0.9f, 1.0f);
  if (rh::ClipPlayer* clips = myanimation.get()) clips->playAtSpeed(fireAnim, fireAnimSpeed);
  currentammo -= 1;
  co_await rh::wait(clipLength(fireAnim));
  if (currentammo <= 0) {
    // Cleared before leaving early, or fire() would refuse shots until the next onstart(). The
    // bolt clip and case are skipped here; the reload from empty throws the case out instead.
    shotCycle_ = false;
    reload();
    co_return;
  }
  playOn(myAudioSource.get(), boltactionSound);
  if (rh::ClipPlayer* clips = myanimation.get()) clips->play(boltactionAnim);
  startSequence(ejectshell(shellejectdelay));
  co_await rh::wait(clipLength(boltactionAnim));
  shotCycle_ = false;
}

float BoltRifle::startInsertion(const std::string& clip,
                                const std::shared_ptr<rh::AudioClip>& sound) {
  playOn(myAudioSource.get(), sound);
  if (rh::ClipPlayer* clips = myanimation.get()) clips->play(clip);
  return clipLength(clip);
}

// ---- Kar98 ----

void Kar98::describe(rh::FieldTable<Kar98>& f) {
  describeBoltRifle(f);
  inherited(f, "reloadSound", &Kar98::reloadSound);
  inherited(f, "reloadAnim", &Kar98::reloadAnim);
  inherited(f, "clipShell", &Kar98::clipShell);
}

void Kar98::reload() {
  if (reloadRefused()) return;
  const float w = clipLength(reloadAnim);
  startSequence(setreload(w));
  // With a reloadAnim of 2 s, clipShell is hidden for 0.6 s; setreload() refills from empty at 1 s
  // and finishes at 2 s.
  startSequence(deactivateShell(0.3f * w));
}

rh::Sequence Kar98::setreload(float waitTime) {
  beginReload();
  const int oldammo = currentammo;
  if (currentammo <= 0) {
    if (rh::AudioSource* a = myAudioSource.get(); a && reloadSound)
      a->playOneShot(reloadSound, 1.0f);
    if (rh::ClipPlayer* clips = myanimation.get()) clips->play(reloadAnim);
    startSequence(ejectshell(shellejectdelay));
    co_await rh::wait(0.5f * waitTime);
    refillWholeMagazine(oldammo);
    co_await rh::wait(0.5f * waitTime);
  } else {
    if (rh::ClipPlayer* clips = myanimation.get()) clips->play(toReloadAnim);
    playOn(myAudioSource.get(), toReloadSound);
    co_await rh::wait(clipLength(toReloadAnim));
    while (ammo > 0) {
      // Decided before the round moves: with clipSize 5 and 3 rounds loaded, the first pass uses
      // the once clip and the second the last clip, then breaks. If the reserve runs out sooner,
      // the loop ends without the last clip.
      const bool last = currentammo + 1 == clipSize;
      const float length = last ? startInsertion(reloadLastAnim, reloadLastSound)
                                : startInsertion(reloadOnceAnim, reloadOnceSound);
      co_await rh::wait(0.4f * length);
      moveOneCartridge();
      co_await rh::wait(0.6f * length);
      if (last) break;
    }
  }
  finishReload();
}

// ---- springfield ----

void springfield::describe(rh::FieldTable<springfield>& f) {
  describeBoltRifle(f);
}

void springfield::reload() {
  if (reloadRefused()) return;
  startSequence(setreload());
}

rh::Sequence springfield::setreload() {
  beginReload();
  // An empty magazine means setFire() skipped the bolt step, so the last case is still to be
  // thrown out.
  if (currentammo == 0) startSequence(ejectshell(shellejectdelay));
  if (rh::ClipPlayer* clips = myanimation.get()) clips->play(toReloadAnim);
  playOn(myAudioSource.get(), toReloadSound);
  co_await rh::wait(clipLength(toReloadAnim));
  while (true) {
    // Tested ahead of each insertion: with clipSize 5, 3 rounds loaded and 1 in reserve, one round
    // goes in, then the empty reserve leads to the closing clip. A magazine that is already full
    // goes straight there.
    if (currentammo >= clipSize || ammo <= 0) {
      playOn(myAudioSource.get(), reloadLastSound);
      if (rh::ClipPlayer* clips = myanimation.get()) clips->play(reloadLastAnim);
      co_await rh::wait(clipLength(reloadLastAnim));
      break;
    }
    const float length = startInsertion(reloadOnceAnim, reloadOnceSound);
    co_await rh::wait(0.4f * length);
    moveOneCartridge();
    co_await rh::wait(0.6f * length);
  }
  finishReload();
}

}  // namespace game
