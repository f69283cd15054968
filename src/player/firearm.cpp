/*
 * Eases the weapon towards the pose its state calls for, and fires, reloads and hands over to the
 * grenade and melee objects. onFrame() drives it, while longer actions run as sequences beside it
 * and speak to it through flags such as isreloading, retract and canfire. The order of the steps
 * matters: the pose step may grant canfire, the empty-magazine step can withdraw it, and the fire
 * test comes last. onstart() serves the first frame and later "doNormal" messages, so it has to
 * clear what an interrupted sequence left behind.
 */
#include "player/firearm.h"

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/input/virtual_input.h"
#include "platform/math/mathx.h"
#include "platform/math/random.h"
#include "platform/media/audio_source.h"
#include "platform/media/camera.h"
#include "platform/media/clip_player.h"
#include "platform/media/particle_system.h"
#include "platform/physics/rigidbody.h"
#include "platform/weapons/camera_recoil.h"
#include "platform/weapons/raycast_firer.h"
#include "platform/weapons/weapon_selector.h"
#include "player/player_controller.h"

namespace game {

namespace {
constexpr float kShellSeconds = 8.0f;  // spent cases lie this long
const glm::vec3 kShellForce(30.0f, 80.0f, 0.0f);
const glm::vec3 kShellTorque(500.0f, 20.0f, 800.0f);
}  // namespace

void Firearm::onCreated() {
  if (rh::SceneObject* r = rayfirer.get(); r && hasRaycastFirer())
    weaponfirer = r->getComponent<rh::RaycastFirer>();
  if (rh::SceneObject* p = player.get()) playercontrol = p->getComponent<playercontroller>();
  myanimation = object().getComponent<rh::ClipPlayer>();
  if (rh::SceneObject* c = recoilCamera.get())
    cameracontroller = c->getComponent<rh::CameraRecoil>();
  defineOperation("doNormal", [this](const rh::MessageArg&) { onstart(); });
  defineOperation("doRetract", &Firearm::doRetract);
  defineOperation("pickAmmo", &Firearm::pickAmmo);
}

void Firearm::onFirstFrame() {
  // The loaded count at the start becomes the capacity, replacing any configured clipSize: 5
  // rounds loaded gives a clipSize of 5. onstart() may reload, so this comes first.
  clipSize = currentammo;
  nextField = normalFOV;
  weaponnextfield = weaponnormalFOV;
  if (rh::ClipPlayer* clips = myanimation.get()) clips->stop();
  onstart();
}

void Firearm::configureFirer() {
  if (!hasRaycastFirer()) return;
  if (!weaponfirer) {
    if (rh::SceneObject* r = rayfirer.get()) weaponfirer = r->getComponent<rh::RaycastFirer>();
  }
  if (rh::RaycastFirer* firer = weaponfirer.get()) {
    firer->inaccuracy = inaccuracy;
    firer->damage = damage;
    firer->range = range;
    firer->force = force;
    firer->projectilecount = projectilecount;
  }
}

void Firearm::onstart() {
  shotCycle_ = false;  // a cycle cut short when the weapon was hidden
  if (rh::AudioSource* a = myAudioSource.get()) a->stop();
  if (rh::AudioSource* a = fireAudioSource.get()) a->stop();
  configureFirer();
  // The reserve is added to the selector when it is first found; without this guard each later
  // showing would add it again.
  if (!inventory) {
    if (rh::SceneObject* p = player.get()) inventory = p->getComponent<rh::WeaponSelector>();
    if (rh::WeaponSelector* s = inventory.get()) s->addAmmo(ammo);
  }
  if (rh::WeaponSelector* s = inventory.get()) s->showAimMarker(false);
  // Needed ahead of the reload below, since reloadRefused() turns a reload away while a clip is
  // playing.
  if (rh::ClipPlayer* clips = myanimation.get()) clips->stop();
  if (isreloading) {
    // Hidden mid-reload: start the reload again rather than refuse it for good.
    isreloading = false;
    reload();
    return;
  }
  // A deactivateShell() cut short would have left this hidden.
  showObject(clipShell, true);
  if (rh::AudioSource* a = myAudioSource.get(); a && readySound) a->playOneShot(readySound, 1.0f);
  if (rh::ClipPlayer* clips = myanimation.get(); clips && !readyAnim.empty())
    clips->play(readyAnim);
  canaim = canfire = true;
  if (rh::WeaponSelector* s = inventory.get()) s->showAimMarker(true);
}

void Firearm::doRetract() {
  if (rh::ClipPlayer* clips = myanimation.get(); clips && !hideAnim.empty()) clips->play(hideAnim);
}

void Firearm::pickAmmo(int inventoryAmmo) {
  // Replaces the reserve rather than adding to it: an argument of 30 with 12 left gives 30, not
  // 42.
  ammo = inventoryAmmo;
}

void Firearm::onDisabled() {
  if (!rigSequence_) return;
  // A grenade or melee sequence stopped with the weapon: undo what it would have undone.
  rigSequence_ = false;
  retract = false;
  canaim = true;
  if (retractNeedsCanfire()) canfire = true;
  showObject(grenadethrower, false);
  showObject(meleeweapon, false);
}

// ---- The frame ----

void Firearm::onFrame() {
  rh::WeaponSelector* selector = inventory.get();
  rh::VirtualInput& input = rh::VirtualInput::of(engine());
  const float dt = static_cast<float>(engine().deltaTime());

  // 1. Reload on request.
  if (readsReloadButton() && input.getButton("Reload") && currentammo != clipSize && ammo > 0)
    reload();

  // 2.-3. Cameras.
  const float d = speed * dt;
  if (rh::Camera* main = rh::Camera::main(engine())) {
    // nextField still holds the previous frame's target, as the pose step comes later. At 0.02 s a
    // frame the factor is 0.04, so going from 65 to 45 the first step reaches 64.2.
    main->fieldOfView = rh::lerp(main->fieldOfView, nextField, 2.0f * dt);
  }
  if (rh::Camera* wc = weaponcamera.get()) {
    wc->fieldOfView = rh::lerp(wc->fieldOfView, weaponnextfield, 2.0f * dt);
  }

  // 4.-5.
  if (hasRaycastFirer()) {
    if (rh::RaycastFirer* firer = weaponfirer.get()) firer->inaccuracy = inaccuracy;
  }
  if (selector) selector->currentAmmo = currentammo;

  // 6.-7. Grenade and melee, spaced by the selector's shared grenade time.
  const bool idle = !clipsBusy();
  const bool allowed = !retractNeedsCanfire() || canfire;
  const float now = static_cast<float>(engine().time().sceneTime);
  if (selector && allowed && input.getButton("ThrowGrenade") && idle && selector->grenade > 0 &&
      now > selector->lastGrenadeTime + 1.0f) {
    selector->lastGrenadeTime = now;
    startSequence(setThrowGrenade());
  }
  if (allowed && input.getButton("Melee") && !clipsBusy()) startSequence(setMelee());

  // 8.-9. Pose and rotation.
  poseStep(d);
  transform().setLocalRotation(
      rh::nlerp(transform().localRotation(), rh::eulerDegreesToQuat(wantedrotation), 3.0f * d));

  beltStep();

  // 10. Empty magazine.
  if (currentammo <= 0) {
    if (ammo <= 0) {
      // hipOrAimPose() sets canfire again each frame it runs, so it has to be cleared after the
      // pose step for as long as both counts are empty.
      canfire = canreload = false;
      const bool held = emptyStepReadsAxis() ? fireHeld() : fireButtonHeld();
      rh::AudioSource* source = myAudioSource.get();
      if (!held) {
        canreload = true;
      } else if (source && source->isPlaying()) {
        canreload = true;
      } else if (source && emptySound) {
        source->playOneShot(emptySound);
      }
    } else {
      // Asked for on each frame with an empty magazine and some reserve; once beginReload() has
      // set isreloading, the rifles' reloadRefused() check makes the repeats do nothing.
      reload();
    }
  }

  // 11.-13.
  if (isreloading || !canfire) {
    // BoltRifle::fire() does not test isreloading or canfire itself, so this return is what keeps
    // a shot out of a reload, a run or a retracted pose.
    if (selector) selector->showAimMarker(false);
    return;
  }
  markerStep();
  if (fireHeld()) fire();
}

void Firearm::poseStep(float d) {
  if (retract) {
    retractPose(d);
  } else if (playercontrol && playercontrol->running) {
    runPose(d);
  } else {
    hipOrAimPose(d);
  }
}

void Firearm::retractPose(float d) {
  // hipOrAimPose() gives canfire back by itself, but canaim stays false until a sequence's end,
  // onstart() or onDisabled() restores it.
  canaim = canfire = false;
  moveTowards(retractPos, 2.0f * d);
  nextField = normalFOV;
  weaponnextfield = weaponnormalFOV;
}

void Firearm::runPose(float d) {
  canfire = false;
  moveTowards(runposition, d);
  wantedrotation = glm::vec3(runXrotation, runYrotation, 0.0f);
  nextField = normalFOV;
  weaponnextfield = weaponnormalFOV;
}

void Firearm::hipOrAimPose(float d) {
  canfire = true;
  wantedrotation = glm::vec3(0.0f);
  const bool running = playercontrol && playercontrol->running;
  if (aimHeld() && canaim && !running) {
    // onFrame() copies inaccuracy to the firer ahead of the pose step, so a change made here
    // reaches the firer on the next frame.
    if (aimChangesSpread()) inaccuracy = spreadAim;
    moveTowards(aimposition, d);
    // Overwrites any configured recoil on each hip or aim frame: a shot kicks the camera with 1
    // while aiming and 5 from the hip.
    recoil = 1.0f;
    weaponnextfield = weaponaimFOV;
    nextField = aimFOV;
  } else {
    if (aimChangesSpread()) inaccuracy = spreadNormal;
    moveTowards(normalposition, d);
    nextField = normalFOV;
    weaponnextfield = weaponnormalFOV;
    recoil = 5.0f;
  }
}

void Firearm::markerStep() {
  // Exact comparison works because weaponnextfield is assigned from weaponaimFOV, not computed.
  // Equal aim and normal values would hide the marker at the hip as well.
  if (rh::WeaponSelector* s = inventory.get()) s->showAimMarker(weaponnextfield != weaponaimFOV);
}

// ---- Helpers ----

void Firearm::moveTowards(const glm::vec3& target, float step) {
  transform().setLocalPosition(rh::moveTowards(transform().localPosition(), target, step));
}

void Firearm::kickBack() {
  glm::vec3 p = transform().localPosition();
  // Nothing undoes the kick here; the pose step walks it back. A kick of 0.05 with a step of 0.04
  // takes two frames.
  p.z += rh::Random::global().rangeFloatInclusive(-0.05f, -0.01f);
  transform().setLocalPosition(p);
}

bool Firearm::fireButtonHeld() const {
  return rh::VirtualInput::of(engine()).getButton("Fire1");
}

bool Firearm::fireHeld() const {
  rh::VirtualInput& input = rh::VirtualInput::of(engine());
  return input.getButton("Fire1") || (input.hasAxis("Fire1") && input.getAxis("Fire1") > 0.1f);
}

bool Firearm::aimHeld() const {
  rh::VirtualInput& input = rh::VirtualInput::of(engine());
  return input.getButton("Aim") || (input.hasAxis("Aim") && input.getAxis("Aim") > 0.1f);
}

bool Firearm::clipsBusy() const {
  const rh::ClipPlayer* clips = myanimation.get();
  return clips && clips->isPlaying();
}

float Firearm::clipLength(const std::string& clip) const {
  const rh::ClipPlayer* clips = myanimation.get();
  // Without a clip player or a clip name the length is 0, so a sequence still runs its steps, with
  // waits of 0, rather than stalling.
  return clips && !clip.empty() ? clips->clipLength(clip) : 0.0f;
}

bool Firearm::reloadRefused() const {
  return clipsBusy() || !canreload || isreloading;
}

void Firearm::beginReload() {
  // Everything locked here is released by finishReload(); a reload sequence that leaves without it
  // keeps climbing and switching blocked.
  if (playercontroller* pc = playercontrol.get()) pc->canclimb = false;
  if (rh::WeaponSelector* s = inventory.get()) s->canswitch = false;
  isreloading = true;
  canaim = false;
}

void Firearm::finishReload() {
  isreloading = false;
  canaim = true;
  if (rh::WeaponSelector* s = inventory.get()) s->canswitch = true;
  if (playercontroller* pc = playercontrol.get()) pc->canclimb = true;
}

namespace {
// Clamp(value, low, high): low below low, else high above high, else the value.
int clampRule(int value, int low, int high) {
  if (value < low) return low;
  if (value > high) return high;
  return value;
}
}  // namespace

void Firearm::refillWholeMagazine(int oldammo) {
  // With clipSize 5 and oldammo 0, a reserve of 12 fills 5 and leaves 7, while with a reserve of 3
  // the high bound caps both results at 3, leaving 0. ammo is read here before the next line
  // lowers it, so the two lines cannot be swapped.
  currentammo = clampRule(clipSize, clipSize - oldammo, ammo);
  ammo -= clampRule(clipSize, clipSize, ammo);
  if (rh::WeaponSelector* s = inventory.get()) s->setAmmoEntry(ammo);
}

void Firearm::moveOneCartridge() {
  // No bounds are tested: the caller must know that the reserve holds a cartridge and the magazine
  // has room.
  ammo -= 1;
  currentammo += 1;
  if (rh::WeaponSelector* s = inventory.get()) s->setAmmoEntry(ammo);
}

void Firearm::playOn(rh::AudioSource* source, const std::shared_ptr<rh::AudioClip>& clip,
                     float pitch) {
  if (!source || !clip) return;
  source->clip = clip;
  source->setPitch(pitch);
  source->play();
}

void Firearm::shotSound(rh::AudioSource* source, float lowPitch, float highPitch) {
  playOn(source, fireSound, rh::Random::global().rangeFloatInclusive(lowPitch, highPitch));
}

void Firearm::showObject(const rh::ObjectRef& o, bool shown) {
  if (rh::SceneObject* s = o.get(); s && s->activeSelf() != shown) s->setActive(shown);
}

// The engine destroys the case after kShellSeconds, so the returned pointer must not be kept. Null
// means the template or the place is missing, and casesEjected_ then stays as it was.
rh::SceneObject* Firearm::spawnShell(const rh::ObjectRef& at) {
  rh::SceneObject* tmpl = shell.get();
  rh::SceneObject* where = at.get();
  if (!tmpl || !where) return nullptr;
  rh::SceneObject& copy =
      engine().instantiate(*tmpl, where->transform().position(), where->transform().rotation());
  if (rh::Rigidbody* body = copy.getComponent<rh::Rigidbody>();
      body && body->isActiveAndEnabled()) {
    body->addRelativeForce(kShellForce);
    body->addRelativeTorque(kShellTorque);
  }
  engine().destroy(copy, kShellSeconds);
  ++casesEjected_;
  return &copy;
}

// ---- Sequences ----

rh::Sequence Firearm::ejectshell(float waitTime) {
  co_await rh::wait(waitTime);
  spawnShell(shellPos);
}

rh::Sequence Firearm::flashthemuzzle() {
  return flashFrom(muzzle.get(), muzzlesmoke.get());
}

rh::Sequence Firearm::flashFrom(rh::SceneObject* flash, rh::SceneObject* smoke) {
  if (smoke) {
    if (rh::ParticleSystem* p = smoke->getComponent<rh::ParticleSystem>()) p->emit(1);
  }
  // The flash may be destroyed during the wait, so the handle is asked again afterwards instead of
  // using the raw pointer.
  rh::ObjectRef flashRef = flash;
  if (flash) {
    flash->transform().setLocalEulerAngles(
        {0.0f, 0.0f, rh::Random::global().rangeFloatInclusive(0.0f, 360.0f)});
    flash->setActive(true);
  }
  co_await rh::wait(0.05);
  if (rh::SceneObject* f = flashRef.get()) f->setActive(false);
}

rh::Sequence Firearm::deactivateShell(float waitTime) {
  showObject(clipShell, false);
  co_await rh::wait(waitTime);
  showObject(clipShell, true);
}

rh::Sequence Firearm::setThrowGrenade() {
  return showRigObject(grenadethrower, "throwstuff");
}

rh::Sequence Firearm::setMelee() {
  // An object still active means a strike is under way; an empty sequence keeps a second from
  // starting over it.
  if (rh::SceneObject* m = meleeweapon.get(); m && m->activeSelf()) return {};
  return showRigObject(meleeweapon, "melee");
}

rh::Sequence Firearm::showRigObject(rh::ObjectRef rigObject, const char* message) {
  retract = true;
  rigSequence_ = true;
  if (retractNeedsCanfire()) canfire = false;
  float seconds = 0.0f;
  if (rh::SceneObject* o = rigObject.get()) {
    o->setActive(true);
    o->broadcastMessage(message, {}, rh::Receiver::NotRequired);
    if (const rh::ClipPlayer* clips = o->getComponent<rh::ClipPlayer>())
      seconds = clips->clipLength(clips->clip);
  }
  co_await rh::wait(seconds);
  // Whatever is set before the wait has to be undone both here and in onDisabled(), which handles
  // a sequence stopped midway.
  retract = false;
  canaim = true;
  if (retractNeedsCanfire()) canfire = true;
  rigSequence_ = false;
  if (rh::SceneObject* o = rigObject.get()) o->setActive(false);
}

}  // namespace game
