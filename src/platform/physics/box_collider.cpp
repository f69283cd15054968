#include "platform/physics/box_collider.h"

#include <algorithm>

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

std::unique_ptr<btCollisionShape> BoxCollider::buildShape(const glm::vec3& scale, bool) {
  const glm::vec3 half = 0.5f * size_ * glm::abs(scale);
  auto box = std::make_unique<btBoxShape>(toBt(half));
  // Bullet keeps its collision margin inside the box; thin boxes need a thinner margin.
  const float thinnest = std::min({half.x, half.y, half.z});
  if (thinnest < box->getMargin()) box->setMargin(thinnest * 0.5f);
  return box;
}

}  // namespace rh
