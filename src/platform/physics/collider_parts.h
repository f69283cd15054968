#pragma once
// A collider's simulation objects, for the physics layer's own files only.

#include <btBulletDynamicsCommon.h>

#include <memory>

#include "platform/physics/collider.h"

namespace rh {

struct Collider::Parts {
  // Declared in this order so each goes before what it points into: the object points to the
  // shape, a triangle-mesh shape into the triangles.
  std::unique_ptr<btTriangleMesh> triangles;
  std::unique_ptr<btCollisionShape> shape;
  // The collision object of a collider without a body, or of a trigger riding on one.
  std::unique_ptr<btCollisionObject> standalone;
};

// Bullet's shape for a collider's description.
struct BuiltShape {
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btTriangleMesh> triangles;  // set for triangle meshes
};
BuiltShape buildBulletShape(const ColliderShape& description);

}  // namespace rh
