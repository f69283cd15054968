/*
 * Scales the turn by frame time, so speed does not depend on frame rate: 0.02 s gives -2 degrees.
 */
#include "world/rotate.h"

#include "platform/engine/engine.h"
#include "platform/engine/transform.h"

namespace game {

void Rotate::onFrame() {
  const float dt = static_cast<float>(engine().time().frameTime);
  transform().rotate(glm::vec3(0.0f, 0.0f, 1.0f), kDegreesPerSecond * dt);
}

}  // namespace game
