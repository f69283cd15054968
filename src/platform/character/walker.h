#pragma once
// First-person movement: walks the CharacterMover on the same object with the "Horizontal" and
// "Vertical" axes relative to where it faces, sprints while "Fire2" is held, jumps on "Jump"
// when grounded and falls under gravity. "Mouse X" turns the object; "Mouse Y" pitches
// `cameraPivot` within [minPitch, maxPitch].

#include <memory>

#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/handle.h"
#include "platform/media/audio_clip.h"

namespace rh {

class CharacterMover;

class Walker : public Component {
 public:
  float walkSpeed = 3;     // metres per second
  float sprintSpeed = 5;   // the game raises it for a sprint boost
  float jumpSpeed = 4.5f;  // upward speed at take-off
  float gravity = 9.81f;
  // Added to the camera pivot's standing height (and to aim rays' reach by the game's
  // auto-shoot, whose rays start at the camera).
  float playerHeightModifier = 0;
  float lookSensitivity = 2;  // degrees per unit of mouse delta
  float minPitch = -80, maxPitch = 80;
  ObjectRef cameraPivot;
  bool inputEnabled = true;  // off: no walking, turning or jumping (gravity still acts)
  // Played through an AudioSource on the same object every `stepLength` metres walked on the
  // ground (a sprint takes the same steps, only faster).
  std::shared_ptr<AudioClip> footstepSound;
  float stepLength = 1.7f;

  void onFirstFrame() override;
  void onFrame() override;

  // Kicks the view up by `degrees` (a shot's recoil); it settles back over a few tenths of a
  // second.
  void addKick(float degrees);
  float kick() const { return kick_; }
  // The horizontal speed walked this frame, metres per second.
  float moveSpeed() const { return moveSpeed_; }
  // Metres walked on the ground since the start (footsteps).
  float distanceWalked() const { return distanceWalked_; }
  int footsteps() const { return footsteps_; }

  bool isGrounded() const;
  bool isSprinting() const { return sprinting_; }
  float pitch() const { return pitch_; }
  float verticalSpeed() const { return verticalSpeed_; }

  static void describe(FieldTable<Walker>& f) {
    f.field("walkSpeed", &Walker::walkSpeed);
    f.field("sprintSpeed", &Walker::sprintSpeed);
    f.field("jumpSpeed", &Walker::jumpSpeed);
    f.field("gravity", &Walker::gravity);
    f.field("playerHeightModifier", &Walker::playerHeightModifier);
    f.field("lookSensitivity", &Walker::lookSensitivity);
    f.field("minPitch", &Walker::minPitch);
    f.field("maxPitch", &Walker::maxPitch);
    f.field("cameraPivot", &Walker::cameraPivot);
    f.field("inputEnabled", &Walker::inputEnabled);
    f.field("footstepSound", &Walker::footstepSound);
    f.field("stepLength", &Walker::stepLength);
  }

 private:
  void look();
  void settleKick(float dt);
  void stepSounds();
  void applyPitch();
  void applyHeightModifier();

  Ref<CharacterMover> mover_;
  bool warnedNoMover_ = false;
  bool sprinting_ = false;
  float pitch_ = 0;
  float verticalSpeed_ = 0;
  float kick_ = 0;
  float appliedKick_ = 0;
  float moveSpeed_ = 0;
  float distanceWalked_ = 0;
  float nextStepAt_ = 0;
  int footsteps_ = 0;
  float pivotBaseHeight_ = 0;
  float appliedHeightModifier_ = 0;
  ObjectRef heightPivot_;  // the pivot whose base height was taken
};

}  // namespace rh
