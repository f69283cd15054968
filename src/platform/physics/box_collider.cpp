/*
 * Gives the base collider a box's half extents, from which the simulation shape is built; an
 * accepted size change asks for a rebuild.
 */
#include "platform/physics/box_collider.h"

#include "platform/engine/scene_object.h"
#include "platform/log/log.h"
#include "platform/physics/bullet_math.h"

namespace rh {

void BoxCollider::setSize(const glm::vec3& size) {
  if (!isFinite(size) || size.x < 0 || size.y < 0 || size.z < 0) {
    Log::error("BoxCollider on \"" + object().name() + "\": size must be finite and >= 0; ignored");
    return;
  }
  size_ = size;
  shapeChanged();
}

ColliderShape BoxCollider::describeShape(const glm::vec3& scale, bool) {
  ColliderShape shape;
  shape.kind = ColliderShape::Kind::Box;
  // Mirrored scales count by magnitude: size 2 at scale -3 gives half extent 3.
  shape.halfExtents = 0.5f * size_ * glm::abs(scale);
  return shape;
}

}  // namespace rh
