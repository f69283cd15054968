/*
 * Keeps a sphere's radius finite and non-negative, and scales it into the shape description the
 * base collider asks for.
 */
#include "platform/physics/sphere_collider.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/scene_object.h"
#include "platform/log/log.h"

namespace rh {

void SphereCollider::setRadius(float radius) {
  if (!(radius >= 0.0f) || !std::isfinite(radius)) {
    Log::error("SphereCollider on \"" + object().name() +
               "\": radius must be a finite number >= 0; ignored");
    return;
  }
  radius_ = radius;
  shapeChanged();
}

ColliderShape SphereCollider::describeShape(const glm::vec3& scale, bool) {
  const glm::vec3 s = glm::abs(scale);
  ColliderShape shape;
  shape.kind = ColliderShape::Kind::Sphere;
  // Mirrored axes count by size: radius 0.5 under scale (1, -3, 2) gives 0.5 * 3 = 1.5.
  shape.radius = radius_ * std::max({s.x, s.y, s.z});
  return shape;
}

}  // namespace rh
