/*
 * Runs the player one frame at a time: onFrame reads heading and input, fills moveDirection by
 * climbing, walking or falling, hands it to the character mover, then settles landing,
 * regeneration and the displays. moveDirection carries over between frames; walking rewrites x and
 * z, while y changes here through gravity, a jump or a ladder. Step order matters: groundedStep
 * sets the posture flags that sprintAndSpeed reads, and groundTransitions needs the airTime that
 * the next groundedStep clears. Damage lowers hitpoints and leaves death to the test in onFrame.
 */
#include "player/player_controller.h"

#include <cmath>

#include "platform/engine/engine.h"
#include "platform/input/virtual_input.h"
#include "platform/math/mathx.h"
#include "platform/math/random.h"
#include "platform/math/text.h"
#include "platform/media/animator.h"
#include "platform/media/audio_source.h"
#include "platform/physics/character_mover.h"
#include "platform/physics/physics_world.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/text.h"
#include "platform/weapons/camera_recoil.h"
#include "platform/weapons/player_rotation.h"
#include "platform/weapons/weapon_selector.h"

namespace game {

namespace {

// The unit vector along v, or zero for a (nearly) zero v.
glm::vec3 normalized(const glm::vec3& v) {
  const float length = glm::length(v);
  return length > 1e-5f ? v / length : glm::vec3(0.0f);
}

void playLooping(rh::AudioSource& source, const std::shared_ptr<rh::AudioClip>& clip) {
  if (source.clip != clip) source.clip = clip;
  if (!source.isPlaying()) {
    source.setLoop(true);
    source.play();
  }
}

}  // namespace

void playercontroller::describe(rh::FieldTable<playercontroller>& f) {
  f.field("respondstoInput", &playercontroller::respondstoInput);
  f.field("mycamera", &playercontroller::mycamera);
  f.field("reference", &playercontroller::reference);
  f.field("jumpHeight", &playercontroller::jumpHeight);
  f.field("jumpinterval", &playercontroller::jumpinterval);
  f.field("nextjump", &playercontroller::nextjump);
  f.field("maxhitpoints", &playercontroller::maxhitpoints);
  f.field("hitpoints", &playercontroller::hitpoints);
  f.field("regen", &playercontroller::regen);
  f.field("healthtext", &playercontroller::healthtext);
  f.field("hurtsounds", &playercontroller::hurtsounds);
  f.field("painflashtexture", &playercontroller::painflashtexture);
  f.field("recoilCamera", &playercontroller::recoilCamera);
  f.field("gravity", &playercontroller::gravity);
  f.field("speed", &playercontroller::speed);
  f.field("normalspeed", &playercontroller::normalspeed);
  f.field("runspeed", &playercontroller::runspeed);
  f.field("crouchspeed", &playercontroller::crouchspeed);
  f.field("crouchHeight", &playercontroller::crouchHeight);
  f.field("crouching", &playercontroller::crouching);
  f.field("normalHeight", &playercontroller::normalHeight);
  f.field("camerahighposition", &playercontroller::camerahighposition);
  f.field("cameralowposition", &playercontroller::cameralowposition);
  f.field("cameranewpositionY", &playercontroller::cameranewpositionY);
  f.field("cameranewposition", &playercontroller::cameranewposition);
  f.field("cameranextposition", &playercontroller::cameranextposition);
  f.field("dampTime", &playercontroller::dampTime);
  f.field("forward", &playercontroller::forward);
  f.field("moveDirection", &playercontroller::moveDirection);
  f.field("right", &playercontroller::right);
  f.field("localvelocity", &playercontroller::localvelocity);
  f.field("climbladder", &playercontroller::climbladder);
  f.field("ladderposition", &playercontroller::ladderposition);
  f.field("ladderforward", &playercontroller::ladderforward);
  f.field("climbdirection", &playercontroller::climbdirection);
  f.field("climbspeed", &playercontroller::climbspeed);
  f.field("canclimb", &playercontroller::canclimb);
  f.field("addVector", &playercontroller::addVector);
  f.field("running", &playercontroller::running);
  f.field("canrun", &playercontroller::canrun);
  f.field("myAudioSource", &playercontroller::myAudioSource);
  f.field("myAudioSource2", &playercontroller::myAudioSource2);
  f.field("walkloop", &playercontroller::walkloop);
  f.field("runloop", &playercontroller::runloop);
  f.field("crouchloop", &playercontroller::crouchloop);
  f.field("climbloop", &playercontroller::climbloop);
  f.field("jumpclip", &playercontroller::jumpclip);
  f.field("landclip", &playercontroller::landclip);
  f.field("targetDirection", &playercontroller::targetDirection);
  f.field("canrun2", &playercontroller::canrun2);
  f.field("targetVelocity", &playercontroller::targetVelocity);
  f.field("falldamage", &playercontroller::falldamage);
  f.field("airTime", &playercontroller::airTime);
  f.field("falltreshold", &playercontroller::falltreshold);
  f.field("prevGrounded", &playercontroller::prevGrounded);
  f.field("Deadplayer", &playercontroller::Deadplayer);
  f.field("weaponroot", &playercontroller::weaponroot);
  f.field("head", &playercontroller::head);
  f.field("mask", &playercontroller::mask);
  f.field("nextcheck", &playercontroller::nextcheck);
}

// Makes Damage reachable by message and looks up the handles the frame code uses. A handle may
// stay empty when its component is absent, so later code tests it before use; without a mover
// onFrame returns at once, which is why groundedStep and groundTransitions may dereference
// controller untested.
void playercontroller::onCreated() {
  defineOperation("Damage", &playercontroller::Damage);
  rh::SceneObject& ref = engine().createObject(object().name() + " reference");
  reference = &ref;
  if (rh::SceneObject* w = weaponroot.get()) weaponanimator = w->getComponent<rh::Animator>();
  if (rh::SceneObject* h = head.get()) headanimator = h->getComponent<rh::Animator>();
  controller = object().getComponent<rh::CharacterMover>();
  rotatescript = object().getComponent<rh::PlayerRotation>();
  inventory = object().getComponent<rh::WeaponSelector>();
}

void playercontroller::onFirstFrame() {
  speed = normalspeed;
  if (rh::RawImage* overlay = painflashtexture.get()) {
    painFade_.start(*overlay, 0.0f, 0.0f, true, engine());
  }
  cameranextposition = camerahighposition;
}

void playercontroller::onFrame() {
  rh::CharacterMover* mover = controller.get();
  if (!mover) return;
  const float dt = static_cast<float>(engine().deltaTime());
  const double now = engine().time().gameTime;
  rh::VirtualInput& input = rh::VirtualInput::of(engine());

  // 1. Heading: the camera's yaw only.
  if (rh::SceneObject* ref = reference.get()) {
    const float yaw =
        mycamera ? mycamera->transform().eulerAngles().y : transform().eulerAngles().y;
    ref->transform().setEulerAngles({0.0f, yaw, 0.0f});
    forward = ref->transform().forward();
  }
  // A quarter turn of the level heading: forward (0, 0, 1) gives right (1, 0, 0), and (1, 0, 0)
  // gives (0, 0, -1).
  right = glm::vec3(forward.z, 0.0f, -forward.x);

  // 2. Input.
  const float h = input.getAxis("Horizontal");
  const float v = input.getAxis("Vertical");
  localvelocity = transform().inverseTransformDirection(mover->velocity());

  if (climbladder && !mover->isGrounded() && canclimb) {
    ladderBranch(v);
  } else {
    // 4. Walking: any deflection gives full speed in its direction.
    if (rh::WeaponSelector* selector = inventory.get()) selector->hideWeapons = false;
    if (rh::PlayerRotation* rotation = rotatescript.get()) rotation->climbing = false;
    targetDirection = normalized(right * h + forward * v);
    targetVelocity = targetDirection;

    if (mover->isGrounded()) {
      groundedStep();
    } else {
      // 6. Airborne.
      airTime += dt;
      moveDirection.y -= gravity * dt;
      // Each airborne frame pushes the next jump back, so the wait counts from the last frame in
      // the air: with jumpinterval 1.5, landing at 10.0 s allows a jump after about 11.5 s.
      nextjump = static_cast<float>(now) + jumpinterval;
      if (rh::AudioSource* source = myAudioSource.get()) source->pause();
    }
    sprintAndSpeed();
  }

  // 8. Death: replaced by the dead player's template at the end of the frame.
  if (hitpoints <= 0.0f && !object().isDestroyed()) {
    if (rh::SceneObject* dead = Deadplayer.get()) {
      engine().instantiate(*dead, transform().position(), transform().rotation());
    }
    engine().destroy(object());
  }

  moveCamera(dt);

  // 10. Animators.
  const float movingSpeed = glm::length(localvelocity);
  for (rh::Animator* a : {weaponanimator.get(), headanimator.get()}) {
    if (!a) continue;
    a->setBool("grounded", mover->isGrounded());
    a->setFloat("speed", movingSpeed, dampTime, 0.1f);
  }

  // 11. Move.
  mover->move(moveDirection * dt);

  groundTransitions();

  // 13. Regeneration, unclamped.
  if (hitpoints < maxhitpoints) hitpoints += regen * dt;

  showHealth();

  // 15. Pain overlay.
  if (rh::RawImage* overlay = painflashtexture.get()) {
    // Opacity follows the fixed scale of 1000, not maxhitpoints: 250 hit points ask for 0.75, and
    // a player whose maximum were 500 would keep a half-opaque overlay at full health.
    painFade_.start(*overlay, 1.0f - hitpoints / kPainScale, kPainFadeSeconds, false, engine());
  }
}

// Replaces the whole of moveDirection, so fall or jump speed is dropped on the ladder, and zeroing
// airTime keeps an earlier fall from counting as fall damage. The stick moves the player along
// climbdirection, forwards or backwards by the sign of v, while addVector pulls towards
// ladderposition.
void playercontroller::ladderBranch(float v) {
  if (rh::WeaponSelector* selector = inventory.get()) selector->hideWeapons = true;
  airTime = 0.0f;
  crouching = false;
  if (rh::AudioSource* source = myAudioSource.get()) {
    if (speed > 0.0f && glm::length(localvelocity) / speed >= 0.1f) {
      playLooping(*source, climbloop);
    } else {
      source->stop();
    }
  }
  const glm::vec3 d = ladderposition - transform().position();
  // Inside 0.05 units the pull stops, as a full-strength pull would keep overshooting the point.
  // Outside it has unit length, so with climbspeed 2 it adds 2 units per second even with the
  // stick at rest.
  addVector = glm::length(d) > 0.05f ? glm::normalize(d) : glm::vec3(0.0f);
  if (rh::PlayerRotation* rotation = rotatescript.get()) {
    rotation->climbing = true;
    rotation->ladderFacing = ladderforward;
  }
  targetDirection = normalized(climbdirection * v) + addVector;
  moveDirection = targetDirection * climbspeed;
}

// Handles a frame that begins on the ground. The crouch toggle comes before the posture lines so
// that the capsule, the camera target and the run flags all follow the new posture at once.
void playercontroller::groundedStep() {
  rh::CharacterMover& mover = *controller;
  rh::VirtualInput& input = rh::VirtualInput::of(engine());
  const double now = engine().time().gameTime;

  // 5.1
  airTime = 0.0f;
  if (input.getButtonDown("Crouch")) crouchcheck();

  // 5.2 Posture.
  canrun = canrun2 = canclimb = !crouching;
  const float height = crouching ? crouchHeight : normalHeight;
  // Half the height as centre keeps the capsule's foot at the object's origin in both postures:
  // height 2 gives 1.0 and height 1 gives 0.5.
  const glm::vec3 centre(0.0f, height * 0.5f, 0.0f);
  if (mover.center() != centre) mover.setCenter(centre);
  if (mover.height() != height) mover.setHeight(height);
  cameranextposition = crouching ? cameralowposition : camerahighposition;

  // 5.3 Jump.
  const bool jump = input.getButton("Jump") && now > nextjump;
  if (jump) {
    nextjump = static_cast<float>(now) + jumpinterval;
    // jumpHeight is used as upward speed: with the defaults 2 and gravity 20 the rise lasts about
    // 0.1 s.
    moveDirection.y = jumpHeight;
    if (rh::AudioSource* source = myAudioSource.get(); source && jumpclip)
      source->playOneShot(jumpclip);
  }
  // Airborne frames do not touch this flag, so it stays true in flight and is cleared by the first
  // grounded frame after landing.
  for (rh::Animator* a : {weaponanimator.get(), headanimator.get()}) {
    if (a) a->setBool("jump", jump);
  }
  // Jumping out of a crouch also tries to stand up. The capsule was already sized above, so a
  // change reaches it in the next grounded frame.
  if (jump && crouching) crouchcheck();

  movementLoopSound();
}

// 5.4 The loop follows the pace: running, crouching, or walking.
void playercontroller::movementLoopSound() {
  rh::AudioSource* source = myAudioSource.get();
  if (!source) return;
  if (speed > 0.0f && glm::length(localvelocity) / speed >= 0.1f) {
    const auto& current = source->clip;
    if (speed == runspeed) {
      if (current == walkloop || current == crouchloop) source->clip = runloop;
    } else if (speed == crouchspeed) {
      if (current == walkloop || current == runloop) source->clip = crouchloop;
    } else {
      source->clip = walkloop;
    }
    if (!source->isPlaying()) {
      source->setLoop(true);
      source->play();
    }
  } else {
    source->pause();
  }
}

// 7. Sprint and speed.
void playercontroller::sprintAndSpeed() {
  rh::VirtualInput& input = rh::VirtualInput::of(engine());
  // localvelocity is in the player's own axes, so z above 0.5 asks for real forward motion; moving
  // sideways or backwards does not sprint.
  running = input.getButton("Fire2") && canrun && canrun2 && localvelocity.z > 0.5f;
  if (running) {
    speed = runspeed;
  } else {
    speed = crouching ? crouchspeed : normalspeed;
  }
  if (respondstoInput) {
    targetVelocity *= speed;
    moveDirection.x = targetVelocity.x;
    moveDirection.z = targetVelocity.z;
  } else {
    moveDirection.x = moveDirection.z = 0.0f;
  }
}

// 9. The camera eases to the posture's height.
void playercontroller::moveCamera(float dt) {
  rh::SceneObject* cam = mycamera.get();
  if (!cam) return;
  rh::Transform& t = cam->transform();
  // Covers a share of the remaining distance each frame: from 1.75 towards 0.9 with a 0.025 s
  // frame the share is 0.1 and the result 1.665.
  cameranewpositionY = rh::lerp(t.localPosition().y, cameranextposition, 4.0f * dt);
  cameranewposition = glm::vec3(t.localPosition().x, cameranewpositionY, t.localPosition().z);
  t.setLocalPosition(cameranewposition);
}

// 12. Landing and take-off sounds, fall damage.
void playercontroller::groundTransitions() {
  const bool grounded = controller->isGrounded();
  const double now = engine().time().gameTime;
  if (!prevGrounded && grounded) {
    // airTime still holds the whole flight here, since groundedStep clears it in the next frame.
    // Past the threshold the full time counts, not just the excess: 2.5 s with falldamage 50 costs
    // 250.
    if (airTime > falltreshold) Damage(airTime * falldamage * 2.0f);
    rh::AudioSource* source = myAudioSource.get();
    if ((!source || !source->isPlaying()) && now > nextcheck) {
      if (rh::AudioSource* oneShot = myAudioSource2.get(); oneShot && landclip)
        oneShot->playOneShot(landclip);
    }
    // Set on each landing, heard or not, so a run of quick bumps less than 0.8 s apart stays quiet
    // after the first.
    nextcheck = static_cast<float>(now) + 0.8f;
  } else if (prevGrounded && !grounded) {
    if (rh::AudioSource* oneShot = myAudioSource2.get(); oneShot && jumpclip)
      oneShot->playOneShot(jumpclip);
  }
  prevGrounded = grounded;
}

// 14. Tenths of hit points, halves to even, in the default float text form.
void playercontroller::showHealth() {
  rh::Text* text = healthtext.get();
  if (!text) return;
  const std::string shown = rh::formatGeneral(rh::roundHalfToEven(hitpoints / 10.0f));
  if (text->text != shown) text->text = shown;
}

// Flips the posture in either direction, but only when a ray from the player's foot upwards meets
// nothing within 2.2 units; otherwise the posture stays. That reaches 0.2 above the default
// standing height of 2.
void playercontroller::crouchcheck() {
  rh::RaycastHit hit;
  const rh::Ray up{transform().position(), glm::vec3(0, 1, 0)};
  if (!rh::PhysicsWorld::of(engine()).raycast(up, kCrouchCheckDistance, hit, mask)) {
    crouching = !crouching;
  }
}

// The sound test reads hitpoints before the loss, so the hit that kills can still be heard while
// later hits on a negative total are silent. Nothing is clamped: 20 minus 50 leaves -30 for
// onFrame's death test. A third of the damage goes to the camera as recoil.
void playercontroller::Damage(float damage) {
  if (rh::SceneObject* cam = recoilCamera.get()) {
    cam->sendMessage("dorecoil", damage / 3.0f, rh::Receiver::NotRequired);
  }
  rh::AudioSource* source = myAudioSource.get();
  if ((!source || !source->isPlaying()) && hitpoints >= 0.0f) playPain();
  hitpoints -= damage;
}

// A pain sound other than the last one: element 0 holds the one played last. With a single
// sound that one plays each time; with none, nothing plays.
void playercontroller::playPain() {
  rh::AudioSource* oneShot = myAudioSource2.get();
  if (!oneShot || hurtsounds.empty()) return;
  rh::Random& random = rh::Random::global();
  // The exclusive upper bound gives 1 to size - 1, which skips slot 0: four sounds draw from 1, 2
  // and 3.
  const int k =
      hurtsounds.size() == 1 ? 0 : random.rangeIntExclusive(1, static_cast<int>(hurtsounds.size()));
  std::shared_ptr<rh::AudioClip> played = hurtsounds[static_cast<size_t>(k)];
  oneShot->clip = played;
  oneShot->setPitch(random.rangeFloatInclusive(0.9f, 1.0f));
  oneShot->play();
  hurtsounds[static_cast<size_t>(k)] = hurtsounds[0];
  hurtsounds[0] = played;
}

}  // namespace game
