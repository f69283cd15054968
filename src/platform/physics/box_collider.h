#pragma once
// A box collider: `size` is the full extent on each local axis, before the object's scale.

#include "platform/physics/collider.h"

namespace rh {

class BoxCollider final : public Collider {
 public:
  const glm::vec3& size() const { return size_; }
  void setSize(const glm::vec3& size);  // each side >= 0

  static void describe(FieldTable<BoxCollider>& f) {
    describeCollider(f);
    f.property<glm::vec3>("size", &BoxCollider::size, &BoxCollider::setSize);
  }

 protected:
  ColliderShape describeShape(const glm::vec3& scale, bool convexOnly) override;

 private:
  glm::vec3 size_{1.0f};
};

}  // namespace rh
