#pragma once
// First-person movement: walks the CharacterMover on the same object with the "Horizontal" and
// "Vertical" axes relative to where it faces, sprints while "Fire2" is held, jumps on "Jump"
// when grounded and falls under gravity. "Mouse X" turns the object; "Mouse Y" pitches
// `cameraPivot` within [minPitch, maxPitch].

#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/handle.h"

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

  void onFirstFrame() override;
  void onFrame() override;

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
  }

 private:
  void look();
  void applyHeightModifier();

  Ref<CharacterMover> mover_;
  bool warnedNoMover_ = false;
  bool sprinting_ = false;
  float pitch_ = 0;
  float verticalSpeed_ = 0;
  float pivotBaseHeight_ = 0;
  float appliedHeightModifier_ = 0;
  ObjectRef heightPivot_;  // the pivot whose base height was taken
};

}  // namespace rh
