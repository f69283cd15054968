#pragma once
// A sphere collider. Under non-uniform scale the radius follows the largest axis.

#include "platform/physics/collider.h"

namespace rh {

class SphereCollider final : public Collider {
 public:
  float radius() const { return radius_; }
  void setRadius(float radius);  // >= 0

  static void describe(FieldTable<SphereCollider>& f) {
    describeCollider(f);
    f.property<float>("radius", &SphereCollider::radius, &SphereCollider::setRadius);
  }

 protected:
  ColliderShape describeShape(const glm::vec3& scale, bool convexOnly) override;

 private:
  float radius_ = 0.5f;
};

}  // namespace rh
