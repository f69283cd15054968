#pragma once
// The base of every collider: a shape on a scene object, on the object's layer and scaled by its
// world scale. A collider is in the physics world exactly while it is live (enabled on an active
// object): it leaves at once when disabled, switched off or destroyed, so queries never see it
// again and Bullet never keeps a pointer to it.
//
// Without a rigidbody a collider is static and follows its object when the object moves. With a
// rigidbody on the object or an ancestor, solid colliders become part of that body and trigger
// colliders ride along with it.

#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/fields.h"

namespace rh {

class PhysicsWorldImpl;
class Rigidbody;
enum class BodyKind : uint8_t;

// What a collider is made of, in its own terms, at the object's world scale; the physics world
// builds its simulation shape from this.
struct ColliderShape {
  enum class Kind : uint8_t { Empty, Box, Sphere, Capsule, TriangleMesh, ConvexHull };
  Kind kind = Kind::Empty;
  glm::vec3 halfExtents{0.0f};  // box
  float radius = 0.0f;          // sphere, capsule
  float height = 0.0f;          // capsule: the full length, caps included
  int axis = 1;                 // capsule: 0, 1, 2 for x, y, z
  // Meshes and hulls: the collider's own vertices (and triangles), each vertex times `scale`.
  // They are read while the shape is built, not kept.
  const std::vector<glm::vec3>* vertices = nullptr;
  const std::vector<uint32_t>* indices = nullptr;
  glm::vec3 scale{1.0f};
};

// Where a collider's shape sits in the world.
struct ColliderPose {
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

class Collider : public Component {
 public:
  Collider();
  ~Collider() override;

  // Subclasses that override these must call the base versions.
  void onEnabled() override;
  void onDisabled() override;

  bool isTrigger() const { return isTrigger_; }
  void setTrigger(bool trigger);
  // Offset of the shape from the object's origin, in the object's local axes (before scale).
  const glm::vec3& center() const { return center_; }
  void setCenter(const glm::vec3& center);
  float friction() const { return friction_; }
  void setFriction(float friction);
  float bounciness() const { return bounciness_; }
  void setBounciness(float bounciness);

  // The rigidbody this collider moves with, if any.
  Rigidbody* attachedRigidbody() const { return rigidbody_; }
  bool inWorld() const { return world_ != nullptr; }

 protected:
  // Fields every collider lists in scene files; subclasses call this from describe().
  template <class T>
  static void describeCollider(FieldTable<T>& f) {
    f.template property<bool>("isTrigger", &Collider::isTrigger, &Collider::setTrigger);
    f.template property<glm::vec3>("center", &Collider::center, &Collider::setCenter);
    f.template property<float>("friction", &Collider::friction, &Collider::setFriction);
    f.template property<float>("bounciness", &Collider::bounciness, &Collider::setBounciness);
  }

  // The shape for the current fields at the object's world scale. `convexOnly` asks for a
  // shape a simulated body can use. Called only when something changed.
  virtual ColliderShape describeShape(const glm::vec3& scale, bool convexOnly) = 0;
  // Call after changing a field that shapes the collider; rebuilds it if it is in the world.
  void shapeChanged();

  // Character movers: a kinematic capsule that never joins a rigidbody and stays upright.
  virtual bool isCharacter() const { return false; }
  // World pose of the shape (object pose plus the scaled, rotated center).
  virtual ColliderPose worldPose() const;
  // Velocity of a point on the collider for contact speeds (colliders without a body: zero).
  virtual glm::vec3 surfaceVelocity() const { return glm::vec3(0.0f); }

  // Leaves the world without callbacks; for destructors of subclasses whose members the shape
  // points into (the base destructor runs after they are gone).
  void leaveQuietly();

  // The simulation's side of the collider (collider_parts.h, inside the physics layer).
  struct Parts;
  PhysicsWorldImpl* world() const { return world_; }
  Parts& parts() const { return *parts_; }

 private:
  friend class PhysicsWorldImpl;
  friend class Rigidbody;

  Rigidbody* findLiveRigidbody() const;
  // The world is going away first (only when torn down out of the usual order).
  void forgetWorld();
  void rebuildShape(bool convexOnly);
  // Joins the nearest live rigidbody, or stands alone as a static collider.
  void attach();
  void detach();
  void makeStandalone(BodyKind kind);
  void dropStandalone();
  // Moves the standalone object to the transform (shape rebuilt if the scale changed).
  void syncStandalone();
  void applyMaterial() const;

  bool isTrigger_ = false;
  glm::vec3 center_{0.0f};
  float friction_ = 0.5f;
  float bounciness_ = 0.0f;

  PhysicsWorldImpl* world_ = nullptr;
  uint32_t slot_ = 0;
  uint32_t slotSerial_ = 0;
  std::unique_ptr<Parts> parts_;
  glm::vec3 shapeScale_{1.0f};
  bool shapeConvexOnly_ = false;
  int32_t recordIndex_ = -1;
  Rigidbody* rigidbody_ = nullptr;  // set while a solid part or a riding trigger of a body
};

}  // namespace rh
