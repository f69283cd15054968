#include "platform/character/walker.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/engine/engine.h"
#include "platform/input/virtual_input.h"
#include "platform/log/log.h"
#include "platform/math/mathx.h"
#include "platform/media/audio_source.h"
#include "platform/media/view_settings.h"
#include "platform/physics/character_mover.h"

namespace rh {
namespace {

// Keeps a grounded walker pressed to the floor so that it follows slopes and steps down.
constexpr float kGroundedFallSpeed = 1.0f;

}  // namespace

bool Walker::isGrounded() const {
  const CharacterMover* m = mover_.get();
  return m && m->isGrounded();
}

void Walker::onFirstFrame() {
  if (const SceneObject* pivot = cameraPivot.get()) {
    // Pitch angles are kept in (-180, 180] so that the clamp range reads naturally.
    pitch_ = deltaAngle(0.0f, pivot->transform().localEulerAngles().x);
  }
}

void Walker::onFrame() {
  CharacterMover* mover = mover_.get();
  if (!mover) {
    mover = object().getComponent<CharacterMover>();
    mover_ = mover;
  }
  if (!mover) {
    if (!warnedNoMover_) {
      Log::error("Walker \"" + object().name() + "\" needs a CharacterMover on the same object");
      warnedNoMover_ = true;
    }
    return;
  }
  applyHeightModifier();
  const float dt = static_cast<float>(engine().time().frameTime);
  if (dt <= 0.0f) return;  // a frozen game

  const VirtualInput& input = VirtualInput::of(engine());
  glm::vec3 horizontal(0.0f);
  sprinting_ = false;
  bool jump = false;
  if (inputEnabled) {
    look();
    glm::vec2 axes(input.getAxis("Horizontal"), input.getAxis("Vertical"));
    const float amount = glm::length(axes);
    if (amount > 1.0f) axes /= amount;  // diagonals are no faster
    sprinting_ = input.getButton("Fire2");
    const float speed = sprinting_ ? sprintSpeed : walkSpeed;
    glm::vec3 forward = transform().forward();
    forward.y = 0.0f;
    forward = glm::length(forward) > 1e-4f ? glm::normalize(forward) : glm::vec3(0, 0, 1);
    const glm::vec3 right(forward.z, 0.0f, -forward.x);  // +X when facing +Z
    horizontal = (right * axes.x + forward * axes.y) * speed;
    jump = input.getButtonDown("Jump");
  }
  moveSpeed_ = glm::length(horizontal);
  if (mover->isGrounded()) distanceWalked_ += moveSpeed_ * dt;
  stepSounds();
  settleKick(dt);

  if (mover->isGrounded()) {
    verticalSpeed_ = jump ? jumpSpeed : -kGroundedFallSpeed;
  } else {
    verticalSpeed_ -= gravity * dt;
  }
  const uint32_t flags = mover->move((horizontal + glm::vec3(0.0f, verticalSpeed_, 0.0f)) * dt);
  if ((flags & kCollidedAbove) && verticalSpeed_ > 0.0f) verticalSpeed_ = 0.0f;  // head bump
}

void Walker::look() {
  const VirtualInput& input = VirtualInput::of(engine());
  const float yaw = input.getAxis("Mouse X") * lookSensitivity;
  if (yaw != 0.0f) transform().rotate(glm::vec3(0, 1, 0), yaw, Space::World);
  SceneObject* pivot = cameraPivot.get();
  if (!pivot) return;
  // Moving the mouse up looks up, which is a negative pitch (down, for a player who inverts).
  const ViewSettings* view = engine().findService<ViewSettings>();
  const float vertical = view && view->invertY ? -1.0f : 1.0f;
  const float wanted = pitch_ - input.getAxis("Mouse Y") * vertical * lookSensitivity;
  // min/max rather than clamp: a reversed range from a scene file must not trip an assertion.
  const float clamped = std::min(std::max(wanted, minPitch), maxPitch);
  if (clamped == pitch_) return;
  pitch_ = clamped;
  applyPitch();
}

void Walker::applyPitch() {
  SceneObject* pivot = cameraPivot.get();
  if (!pivot) return;
  appliedKick_ = kick_;
  // The kick lifts the view on top of the player's own pitch, within the same limits.
  const float shown = std::max(pitch_ - kick_, std::min(minPitch, maxPitch));
  pivot->transform().setLocalRotation(eulerDegreesToQuat(glm::vec3(shown, 0.0f, 0.0f)));
}

void Walker::stepSounds() {
  if (distanceWalked_ < nextStepAt_) return;
  nextStepAt_ = distanceWalked_ + std::max(stepLength, 0.1f);
  if (!footstepSound || distanceWalked_ <= 0.0f) return;
  ++footsteps_;
  if (AudioSource* source = object().getComponent<AudioSource>()) {
    if (source->isActiveAndEnabled()) source->playOneShot(footstepSound);
  }
}

void Walker::addKick(float degrees) {
  if (!std::isfinite(degrees)) return;
  kick_ = std::clamp(kick_ + degrees, 0.0f, 20.0f);
  applyPitch();
}

void Walker::settleKick(float dt) {
  if (kick_ <= 0.0f && appliedKick_ <= 0.0f) return;
  // Most of a kick is gone in a fifth of a second.
  kick_ *= std::exp(-12.0f * dt);
  if (kick_ < 0.01f) kick_ = 0.0f;
  if (kick_ != appliedKick_) applyPitch();
}

void Walker::applyHeightModifier() {
  SceneObject* pivot = cameraPivot.get();
  if (!pivot) return;
  Transform& t = pivot->transform();
  if (!(heightPivot_ == ObjectRef(pivot))) {
    heightPivot_ = pivot;
    pivotBaseHeight_ = t.localPosition().y;
    appliedHeightModifier_ = 0.0f;
  }
  if (playerHeightModifier == appliedHeightModifier_) return;
  glm::vec3 p = t.localPosition();
  p.y = pivotBaseHeight_ + playerHeightModifier;
  t.setLocalPosition(p);
  appliedHeightModifier_ = playerHeightModifier;
}

}  // namespace rh
