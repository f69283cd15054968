/*
 * Describes a capsule at the object's world scale from a radius, a height and an axis. Each setter
 * keeps the old value on bad input and otherwise calls shapeChanged(), which rebuilds the shape
 * while the collider is in the world.
 */
#include "platform/physics/capsule_collider.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/scene_object.h"
#include "platform/log/log.h"

namespace rh {

void CapsuleCollider::setRadius(float radius) {
  // NaN fails every comparison, so the negated test rejects it too.
  if (!(radius >= 0.0f) || !std::isfinite(radius)) {
    Log::error("CapsuleCollider on \"" + object().name() +
               "\": radius must be a finite number >= 0; ignored");
    return;
  }
  radius_ = radius;
  shapeChanged();
}

void CapsuleCollider::setHeight(float height) {
  if (!(height >= 0.0f) || !std::isfinite(height)) {
    Log::error("CapsuleCollider on \"" + object().name() +
               "\": height must be a finite number >= 0; ignored");
    return;
  }
  height_ = height;
  shapeChanged();
}

void CapsuleCollider::setDirection(CapsuleDirection direction) {
  const int axis = static_cast<int>(direction);
  if (axis < 0 || axis > 2) {
    Log::error("CapsuleCollider on \"" + object().name() +
               "\": direction must be X, Y or Z; ignored");
    return;
  }
  direction_ = direction;
  shapeChanged();
}

ColliderShape CapsuleCollider::describeShape(const glm::vec3& scale, bool) {
  const int axis = static_cast<int>(direction_);
  const glm::vec3 s = glm::abs(scale);
  // The cross-section stays round, so the larger scale across the axis wins: axis 1 at scale (2,
  // 5, 3) compares 3 and 2 and takes 3.
  const float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
  ColliderShape shape;
  shape.kind = ColliderShape::Kind::Capsule;
  shape.axis = axis;
  shape.radius = radius_ * across;
  shape.height = height_ * s[axis];
  return shape;
}

}  // namespace rh
