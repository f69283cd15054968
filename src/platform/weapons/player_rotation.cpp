/*
 * Keeps the yaw as its own number and writes the whole rotation from it, fed by look input or by a
 * limited turn on a ladder.
 */
#include "platform/weapons/player_rotation.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.h"
#include "platform/input/virtual_input.h"
#include "platform/math/mathx.h"

namespace rh {

void PlayerRotation::describe(FieldTable<PlayerRotation>& f) {
  f.field("sensitivity", &PlayerRotation::sensitivity);
  f.field("ladderTurnSpeed", &PlayerRotation::ladderTurnSpeed);
  f.field("climbing", &PlayerRotation::climbing);
  f.field("ladderFacing", &PlayerRotation::ladderFacing);
}

void PlayerRotation::onCreated() {
  yaw_ = transform().eulerAngles().y;
}

void PlayerRotation::setYaw(float degrees) {
  yaw_ = wrapDegrees(degrees);
  transform().setRotation(eulerDegreesToQuat({0.0f, yaw_, 0.0f}));
}

void PlayerRotation::onFrame() {
  if (climbing) {
    // A facing without a horizontal part gives no direction; atan2(0, 0) would yield 0 and turn
    // the player towards +z.
    if (ladderFacing.x == 0.0f && ladderFacing.z == 0.0f) return;
    const float wanted = glm::degrees(std::atan2(ladderFacing.x, ladderFacing.z));
    const float step = ladderTurnSpeed * static_cast<float>(engine().deltaTime());
    // At 360 degrees per second a 0.02 s frame allows 7.2 degrees, so a gap of 3 closes exactly,
    // without overshoot.
    setYaw(yaw_ + std::clamp(deltaAngle(yaw_, wanted), -step, step));
    return;
  }
  const float look = VirtualInput::of(engine()).getAxis("Mouse X");
  if (look != 0.0f) setYaw(yaw_ + look * sensitivity);
}

}  // namespace rh
