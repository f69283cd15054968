/*
 * Drives a pump-action gun through coroutine sequences that wait out its animation clips. fire
 * starts one setfire sequence, and shotCycle_ blocks the next shot until the shot clip and any
 * pump clip have ended. reload chooses between two timings of the same shell-by-shell loop, which
 * runs until the magazine is full or the reserve is gone. onstart resets what a hidden gun may
 * have left half done, so it has to run whenever the gun comes back into view.
 */
#include "player/trenchgun.h"

#include "platform/engine/engine.h"
#include "platform/media/audio_source.h"
#include "platform/media/clip_player.h"
#include "platform/weapons/camera_recoil.h"
#include "platform/weapons/raycast_firer.h"
#include "platform/weapons/weapon_selector.h"
#include "player/player_controller.h"

namespace game {

void trenchgun::describe(rh::FieldTable<trenchgun>& f) {
  describeShared(f);
  inherited(f, "fireAudioSource", &trenchgun::fireAudioSource);
  inherited(f, "pumpSound", &trenchgun::pumpSound);
  inherited(f, "reloadonceSound", &trenchgun::reloadonceSound);
  inherited(f, "reloadlast2Sound", &trenchgun::reloadlast2Sound);
  inherited(f, "projectilecount", &trenchgun::projectilecount);
  inherited(f, "inaccuracy", &trenchgun::inaccuracy);
  inherited(f, "spreadNormal", &trenchgun::spreadNormal);
  inherited(f, "spreadAim", &trenchgun::spreadAim);
  inherited(f, "force", &trenchgun::force);
  inherited(f, "damage", &trenchgun::damage);
  inherited(f, "range", &trenchgun::range);
  inherited(f, "fireAnim", &trenchgun::fireAnim);
  inherited(f, "toreloadAnim", &trenchgun::toreloadAnim);
  inherited(f, "reloadonceAnim", &trenchgun::reloadonceAnim);
  inherited(f, "reloadlastAnim", &trenchgun::reloadlastAnim);
  inherited(f, "reloadlast2Anim", &trenchgun::reloadlast2Anim);
  inherited(f, "pumpAnim", &trenchgun::pumpAnim);
  inherited(f, "shell", &trenchgun::shell);
  inherited(f, "shellPos", &trenchgun::shellPos);
  inherited(f, "shellejectdelay", &trenchgun::shellejectdelay);
  inherited(f, "muzzlesmoke", &trenchgun::muzzlesmoke);
  inherited(f, "muzzle", &trenchgun::muzzle);
  inherited(f, "handshell", &trenchgun::handshell);
  inherited(f, "rayfirer", &trenchgun::rayfirer);
}

void trenchgun::onstart() {
  // A sequence cut off by hiding the gun would leave this set and block every later shot.
  shotCycle_ = false;
  showObject(handshell, false);
  if (rh::AudioSource* a = myAudioSource.get()) a->stop();
  if (rh::AudioSource* a = fireAudioSource.get()) a->stop();
  configureFirer();
  if (!inventory) {
    if (rh::SceneObject* p = player.get()) inventory = p->getComponent<rh::WeaponSelector>();
    // Inside the first-time branch so that showing the gun again does not hand out its ammunition
    // twice.
    if (rh::WeaponSelector* s = inventory.get()) s->addAmmo(ammo);
  }
  if (rh::WeaponSelector* s = inventory.get()) showObject(s->aimMarker, false);
  if (rh::ClipPlayer* clips = myanimation.get()) clips->stop();
  if (isreloading) {
    isreloading = false;  // hidden mid-reload: start again
    reload();
    return;
  }
  if (rh::AudioSource* a = myAudioSource.get(); a && readySound) a->playOneShot(readySound, 1.0f);
  if (rh::ClipPlayer* clips = myanimation.get(); clips && !readyAnim.empty())
    clips->play(readyAnim);
  canaim = canfire = true;
}

// The retract move first; then the run pose only for a running player who is not retracted, the
// hip or aim pose in every other case (so the gun is ready to fire during a throw).
void trenchgun::poseStep(float d) {
  if (retract) retractPose(d);
  if (playercontrol && playercontrol->running && !retract) {
    runPose(d);
  } else {
    hipOrAimPose(d);
  }
}

void trenchgun::markerStep() {
  // The marker goes away once the view is heading for the aiming field of view.
  if (rh::WeaponSelector* s = inventory.get())
    showObject(s->aimMarker, weaponnextfield != weaponaimFOV);
}

void trenchgun::fire() {
  if (clipsBusy() || shotCycle_) return;
  kickBack();
  if (rh::CameraRecoil* r = cameracontroller.get()) r->recoil(recoil);
  startSequence(setfire());
  if (currentammo <= 0) reload();
}

rh::Sequence trenchgun::setfire() {
  shotCycle_ = true;
  // Taken before the count drops: with 1 shell left the sequence ends after the shot clip, with 2
  // it goes on to the pump.
  const bool last = currentammo <= 1;
  if (currentammo <= 0) reload();
  startSequence(flashthemuzzle());
  if (rh::RaycastFirer* firer = weaponfirer.get()) firer->fire();
  ++shotsFired_;
  shotSound(fireAudioSource.get(), 0.9f, 1.0f);
  if (rh::ClipPlayer* clips = myanimation.get()) clips->play(fireAnim);
  currentammo -= 1;
  co_await rh::wait(clipLength(fireAnim));
  if (last) {
    shotCycle_ = false;
    co_return;
  }
  playOn(myAudioSource.get(), pumpSound);
  if (rh::ClipPlayer* clips = myanimation.get()) clips->play(pumpAnim);
  // Started rather than awaited, so the case's delay runs alongside the pump clip.
  startSequence(ejectshell(shellejectdelay));
  co_await rh::wait(clipLength(pumpAnim));
  shotCycle_ = false;
}

void trenchgun::reload() {
  if (reloadRefused()) return;
  startSequence(currentammo != 0 ? setreload() : setreload2());
}

rh::Sequence trenchgun::setreload() {
  // The two shares add up to 1, so each shell takes the whole clip: with a 1 s clip it is counted
  // at 0.3 s.
  return loadShells(0.3f, 0.7f, false);
}

rh::Sequence trenchgun::setreload2() {
  return loadShells(0.4f, 0.6f, true);
}

rh::Sequence trenchgun::loadShells(float a, float b, bool fromEmpty) {
  beginReload();
  if (rh::ClipPlayer* clips = myanimation.get()) clips->play(toreloadAnim);
  co_await rh::wait(clipLength(toreloadAnim));
  while (true) {
    // Tested before each shell: with 4 of 6 loaded and 1 in reserve, one shell goes in and the
    // closing motion follows. The loop relies on moveOneCartridge changing these counts to come to
    // an end.
    if (currentammo >= clipSize || ammo <= 0) {
      std::string closing = reloadlastAnim;
      if (fromEmpty) {
        playOn(myAudioSource.get(), reloadlast2Sound);
        closing = reloadlast2Anim;
        // The case comes 0.1 s later than it does after a shot.
        startSequence(ejectshell(shellejectdelay + 0.1f));
      }
      if (rh::ClipPlayer* clips = myanimation.get()) clips->play(closing);
      co_await rh::wait(clipLength(closing));
      break;
    }
    if (rh::ClipPlayer* clips = myanimation.get()) clips->play(reloadonceAnim);
    playOn(myAudioSource.get(), reloadonceSound);
    showObject(handshell, true);
    const float length = clipLength(reloadonceAnim);
    co_await rh::wait(a * length);
    // The hand shell disappears in the same step in which the cartridge is counted, so the picture
    // and the ammunition agree.
    showObject(handshell, false);
    moveOneCartridge();
    co_await rh::wait(b * length);
  }
  finishReload();
}

}  // namespace game
