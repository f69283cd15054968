#pragma once
// A capsule collider along one local axis. `height` is the full length, caps included; a
// height below twice the radius gives a sphere.

#include <array>

#include "platform/physics/collider.h"

namespace rh {

enum class CapsuleDirection { X, Y, Z };

template <>
struct EnumNames<CapsuleDirection> {
  static constexpr std::array names{"X", "Y", "Z"};
};

class CapsuleCollider final : public Collider {
 public:
  float radius() const { return radius_; }
  void setRadius(float radius);  // >= 0
  float height() const { return height_; }
  void setHeight(float height);  // >= 0
  CapsuleDirection direction() const { return direction_; }
  void setDirection(CapsuleDirection direction);

  static void describe(FieldTable<CapsuleCollider>& f) {
    describeCollider(f);
    f.property<float>("radius", &CapsuleCollider::radius, &CapsuleCollider::setRadius);
    f.property<float>("height", &CapsuleCollider::height, &CapsuleCollider::setHeight);
    f.property<CapsuleDirection>("direction", &CapsuleCollider::direction,
                                 &CapsuleCollider::setDirection);
  }

 protected:
  ColliderShape describeShape(const glm::vec3& scale, bool convexOnly) override;

 private:
  float radius_ = 0.5f;
  float height_ = 2.0f;
  CapsuleDirection direction_ = CapsuleDirection::Y;
};

}  // namespace rh
