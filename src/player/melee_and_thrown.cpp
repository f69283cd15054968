/*
 * Runs a shovel and a grenade throw from frame steps, messages and timed sequences. The shovel's
 * frame step eases its pose, reads the buttons and starts swings whose strike follows after a
 * delay. For a grenade or a melee it activates a rig object, sends it a message and stays
 * retracted for the length of that object's clip. The thrower answers "throwstuff" by taking a
 * grenade from the weapon selector and launching it after its own delay. Both refuse to start a
 * motion while their own clip player is busy.
 */
#include "player/melee_and_thrown.h"

#include "platform/engine/engine.h"
#include "platform/input/virtual_input.h"
#include "platform/log/log.h"
#include "platform/math/mathx.h"
#include "platform/math/random.h"
#include "platform/media/audio_source.h"
#include "platform/media/camera.h"
#include "platform/media/clip_player.h"
#include "platform/physics/rigidbody.h"
#include "platform/weapons/raycast_firer.h"
#include "platform/weapons/weapon_selector.h"
#include "player/player_controller.h"

namespace game {

// ---- shovel ----

void shovel::describe(rh::FieldTable<shovel>& f) {
  f.field("normalposition", &shovel::normalposition);
  f.field("speed", &shovel::speed);
  f.field("player", &shovel::player);
  f.field("myAudioSource", &shovel::myAudioSource);
  f.field("fireAudioSource", &shovel::fireAudioSource);
  f.field("fireSounds", &shovel::fireSounds);
  f.field("readySound", &shovel::readySound);
  f.field("fireAnims", &shovel::fireAnims);
  f.field("normalFOV", &shovel::normalFOV);
  f.field("weaponnormalFOV", &shovel::weaponnormalFOV);
  f.field("inaccuracy", &shovel::inaccuracy);
  f.field("force", &shovel::force);
  f.field("damage", &shovel::damage);
  f.field("range", &shovel::range);
  f.field("readyAnim", &shovel::readyAnim);
  f.field("hideAnim", &shovel::hideAnim);
  f.field("retractPos", &shovel::retractPos);
  f.field("retract", &shovel::retract);
  f.field("canfire", &shovel::canfire);
  f.field("rayfirer", &shovel::rayfirer);
  f.field("grenadethrower", &shovel::grenadethrower);
  f.field("runXrotation", &shovel::runXrotation);
  f.field("runYrotation", &shovel::runYrotation);
  f.field("runposition", &shovel::runposition);
  f.field("meleeweapon", &shovel::meleeweapon);
  f.field("wantedrotation", &shovel::wantedrotation);
  f.field("weaponcamera", &shovel::weaponcamera);
}

void shovel::onCreated() {
  if (rh::SceneObject* r = rayfirer.get()) weaponfirer = r->getComponent<rh::RaycastFirer>();
  if (rh::SceneObject* p = player.get()) playercontrol = p->getComponent<playercontroller>();
  myanimation = object().getComponent<rh::ClipPlayer>();
  // Makes both methods callable by name, the same way the thrower exposes "throwstuff" to the
  // message sent by showRigObject().
  defineOperation("doNormal", &shovel::doNormal);
  defineOperation("doRetract", &shovel::doRetract);
}

void shovel::onFirstFrame() {
  if (rh::ClipPlayer* clips = myanimation.get()) clips->stop();
  onstart();
}

// Runs on the first frame and again on each doNormal(), so it has to bear repeating: old sounds
// and clips are stopped before the ready ones start, and the firer is given the shovel's values
// anew.
void shovel::onstart() {
  if (rh::AudioSource* a = myAudioSource.get()) a->stop();
  if (rh::AudioSource* a = fireAudioSource.get()) a->stop();
  retract = false;
  if (rh::ClipPlayer* clips = myanimation.get()) clips->stop();
  // The lookup in onCreated() may have found nothing, so it is tried again here.
  if (!weaponfirer) {
    if (rh::SceneObject* r = rayfirer.get()) weaponfirer = r->getComponent<rh::RaycastFirer>();
  }
  if (rh::RaycastFirer* firer = weaponfirer.get()) {
    firer->inaccuracy = inaccuracy;
    firer->damage = damage;
    firer->range = range;
    firer->force = force;
    firer->projectilecount = 1;
  }
  // Kept inside the first lookup so that later starts, with the selector already held, do not send
  // the -1 again.
  if (!inventory) {
    if (rh::SceneObject* p = player.get()) inventory = p->getComponent<rh::WeaponSelector>();
    if (rh::WeaponSelector* s = inventory.get()) s->addAmmo(-1);  // no ammunition to show
  }
  if (rh::WeaponSelector* s = inventory.get()) s->showAimMarker(false);
  if (rh::AudioSource* a = myAudioSource.get(); a && readySound) {
    a->setLoop(false);
    a->playOneShot(readySound);
  }
  if (rh::ClipPlayer* clips = myanimation.get(); clips && !readyAnim.empty())
    clips->play(readyAnim);
  canfire = true;
}

void shovel::doNormal() {
  retract = false;
  onstart();
}

void shovel::doRetract() {
  if (rh::ClipPlayer* clips = myanimation.get(); clips && !hideAnim.empty()) clips->play(hideAnim);
}

void shovel::moveTowards(const glm::vec3& target, float step) {
  transform().setLocalPosition(rh::moveTowards(transform().localPosition(), target, step));
}

void shovel::onFrame() {
  rh::WeaponSelector* selector = inventory.get();
  rh::VirtualInput& input = rh::VirtualInput::of(engine());
  const float dt = static_cast<float>(engine().deltaTime());

  if (selector) selector->currentAmmo = 0;
  if (rh::Camera* main = rh::Camera::main(engine())) {
    // Closes a share of the remaining gap each frame: at dt 0.02 the share is 0.04, so 75 moves
    // towards 65 by 0.4, to 74.6.
    main->fieldOfView = rh::lerp(main->fieldOfView, normalFOV, 2.0f * dt);
  }
  if (rh::Camera* wc = weaponcamera.get())
    wc->fieldOfView = rh::lerp(wc->fieldOfView, weaponnormalFOV, 2.0f * dt);

  const float d = speed * dt;
  // canfire is derived from retract every frame, so a value written from elsewhere lasts only
  // until this step. To hold the shovel back, set retract.
  if (retract) {
    canfire = false;
    moveTowards(retractPos, 5.0f * dt);
  } else {
    canfire = true;
    if (playercontrol && playercontrol->running) {
      moveTowards(runposition, d);
      wantedrotation = glm::vec3(runXrotation, runYrotation, 0.0f);
    } else {
      wantedrotation = glm::vec3(0.0f);
      moveTowards(normalposition, d);
    }
  }
  // Position moves by a fixed step, but rotation takes a share of what remains: with speed 2 and
  // dt 0.02, d is 0.04 and the share is 0.12. While retracting, wantedrotation keeps its last
  // value.
  transform().setLocalRotation(
      rh::nlerp(transform().localRotation(), rh::eulerDegreesToQuat(wantedrotation), 3.0f * d));

  const bool idle = !(myanimation && myanimation->isPlaying());
  const float now = static_cast<float>(engine().time().sceneTime);
  // The button is read as held, so without the one-second gap a new sequence could start on each
  // frame. With the last grenade at 12.0, the next needs a time above 13.0. The time is kept in
  // the selector and not in the shovel.
  if (selector && input.getButton("ThrowGrenade") && idle && selector->grenade > 0 &&
      now > selector->lastGrenadeTime + 1.0f) {
    selector->lastGrenadeTime = now;
    startSequence(showRigObject(grenadethrower, "throwstuff"));
  }
  if (input.getButton("Melee") && !(myanimation && myanimation->isPlaying())) {
    // An active object means a melee is still under way; showRigObject() switches it off at the
    // end, which lets a held button start the next one.
    if (!(meleeweapon && meleeweapon->activeSelf()))
      startSequence(showRigObject(meleeweapon, "melee"));
  }
  const bool fireHeld =
      input.getButton("Fire1") || (input.hasAxis("Fire1") && input.getAxis("Fire1") > 0.1f);
  if (fireHeld && canfire) fire();
}

void shovel::fire() {
  rh::ClipPlayer* clips = myanimation.get();
  // A held button calls this every frame, and the running clip is what spaces the swings out. It
  // also holds back a swing during the ready clip.
  if (clips && clips->isPlaying()) return;
  rh::Random& random = rh::Random::global();
  if (rh::AudioSource* a = fireAudioSource.get(); a && !fireSounds.empty()) {
    // The upper bound is exclusive, so three sounds give indices 0 to 2. The emptiness test above
    // keeps the range from being empty.
    a->clip = fireSounds[static_cast<size_t>(
        random.rangeIntExclusive(0, static_cast<int>(fireSounds.size())))];
    a->setPitch(random.rangeFloatInclusive(0.98f, 1.08f));
    a->play();
  }
  if (clips && !fireAnims.empty()) {
    clips->clip = fireAnims[static_cast<size_t>(
        random.rangeIntExclusive(0, static_cast<int>(fireAnims.size())))];
    clips->play();
  }
  ++swings_;
  startSequence(firedelayed(0.3f));
}

rh::Sequence shovel::firedelayed(float waitTime) {
  co_await rh::wait(waitTime);
  // Looked up after the wait, because the firer may have gone or changed during the swing.
  if (rh::RaycastFirer* firer = weaponfirer.get()) firer->melee();
}

// Holds the shovel retracted while a rig object plays its part. rigObject is taken by value so
// that the sequence owns its copy across the wait.
rh::Sequence shovel::showRigObject(rh::ObjectRef rigObject, const char* message) {
  retract = true;
  rigSequence_ = true;
  float seconds = 0.0f;
  if (rh::SceneObject* o = rigObject.get()) {
    o->setActive(true);
    o->broadcastMessage(message, {}, rh::Receiver::NotRequired);
    // Without an object or a clip player, seconds stays 0 and there is no clip length to wait for.
    if (const rh::ClipPlayer* clips = o->getComponent<rh::ClipPlayer>())
      seconds = clips->clipLength(clips->clip);
  }
  co_await rh::wait(seconds);
  retract = false;
  rigSequence_ = false;
  // The object is fetched again, since the pointer from before the wait may no longer be valid.
  if (rh::SceneObject* o = rigObject.get()) o->setActive(false);
}

// Does the clean-up that ends showRigObject(), so that a sequence cut short by disabling leaves
// neither a rig object showing nor the shovel retracted. The flag test leaves a retract set by
// other means alone.
void shovel::onDisabled() {
  if (!rigSequence_) return;
  rigSequence_ = false;
  retract = false;
  for (const rh::ObjectRef* o : {&grenadethrower, &meleeweapon}) {
    if (rh::SceneObject* s = o->get(); s && s->activeSelf()) s->setActive(false);
  }
}

// ---- thrower ----

void thrower::describe(rh::FieldTable<thrower>& f) {
  f.field("throwforce", &thrower::throwforce);
  f.field("ejectdelay", &thrower::ejectdelay);
  f.field("projectile", &thrower::projectile);
  f.field("throwSound", &thrower::throwSound);
  f.field("myAudioSource", &thrower::myAudioSource);
  f.field("throwAnim", &thrower::throwAnim);
}

void thrower::onCreated() {
  myanimation = object().getComponent<rh::ClipPlayer>();
  defineOperation("throwstuff", &thrower::throwstuff);
}

void thrower::throwstuff() {
  // player and inventory are not registered in describe(), so they are found on first use and
  // kept. A failed lookup is tried again on the next message.
  if (!player) player = engine().find(kPlayerObjectName);
  if (!inventory) {
    if (rh::SceneObject* p = player.get()) inventory = p->getComponent<rh::WeaponSelector>();
  }
  rh::WeaponSelector* selector = inventory.get();
  if ((myanimation && myanimation->isPlaying()) || !selector || selector->grenade <= 0) return;
  // Spent at the start of the motion and not at the launch: with one grenade left, the count is 0
  // during the delay and a second message is refused.
  selector->grenade -= 1;
  startSequence(throwprojectile(ejectdelay));
  if (rh::AudioSource* a = myAudioSource.get(); a && throwSound) {
    a->clip = throwSound;
    a->setPitch(rh::Random::global().rangeFloatInclusive(0.9f, 1.0f));
    a->play();
  }
  if (rh::ClipPlayer* clips = myanimation.get(); clips && !throwAnim.empty())
    clips->play(throwAnim);
}

rh::Sequence thrower::throwprojectile(float waitTime) {
  co_await rh::wait(waitTime);
  rh::SceneObject* grenade = projectile.get();
  if (!grenade) co_return;
  // Position and rotation are read after the delay, so the grenade leaves from where the thrower
  // is at that moment.
  rh::SceneObject& thrown =
      engine().instantiate(*grenade, transform().position(), transform().rotation());
  if (rh::Rigidbody* body = thrown.getComponent<rh::Rigidbody>();
      body && body->isActiveAndEnabled()) {
    // The upward part is a quarter of the forward part: a throwforce of 200 gives (0, 50, 200) in
    // the grenade's own axes, about 14 degrees above its forward direction.
    body->addRelativeForce(glm::vec3(0.0f, 0.25f * throwforce, throwforce));
  }
  ++thrown_;
  rh::Log::info("Grenade: thrown, " + std::to_string(inventory ? inventory->grenade : 0) + " left");
}

}  // namespace game
