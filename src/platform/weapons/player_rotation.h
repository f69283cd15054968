#pragma once
// Turns the player about the vertical by the look axis "Mouse X". While `climbing` is set (the
// player controller sets it on a ladder) the look is ignored and the player turns to face
// `ladderFacing` instead.

#include <glm/glm.hpp>

#include "platform/engine/component.h"
#include "platform/engine/fields.h"

namespace rh {

class PlayerRotation : public Component {
 public:
  float sensitivity = 2.0f;        // degrees per unit of "Mouse X"
  float ladderTurnSpeed = 360.0f;  // degrees per second towards the ladder facing
  bool climbing = false;
  glm::vec3 ladderFacing{0, 0, 1};

  static void describe(FieldTable<PlayerRotation>& f);

  float yaw() const { return yaw_; }
  void setYaw(float degrees);

  void onCreated() override;
  void onFrame() override;

 private:
  float yaw_ = 0.0f;
};

}  // namespace rh
