// Bullet's shapes for the colliders' descriptions.

#include <algorithm>

#include "platform/physics/bullet_math.h"
#include "platform/physics/collider_parts.h"

namespace rh {
namespace {

std::unique_ptr<btCollisionShape> boxShape(const glm::vec3& half) {
  auto box = std::make_unique<btBoxShape>(toBt(half));
  // Bullet keeps its collision margin inside the box; thin boxes need a thinner margin.
  const float thinnest = std::min({half.x, half.y, half.z});
  // Half the thinnest extent keeps a core inside the margin: a half extent of 0.02 under a margin
  // of 0.04 gets a margin of 0.01.
  if (thinnest < box->getMargin()) box->setMargin(thinnest * 0.5f);
  return box;
}

std::unique_ptr<btCollisionShape> capsuleShape(int axis, float radius, float height) {
  // Bullet measures the straight part between the two cap centres.
  const float straight = std::max(0.0f, height - 2.0f * radius);
  switch (axis) {
    case 0:
      return std::make_unique<btCapsuleShapeX>(radius, straight);
    case 2:
      return std::make_unique<btCapsuleShapeZ>(radius, straight);
    default:
      return std::make_unique<btCapsuleShape>(radius, straight);
  }
}

std::unique_ptr<btCollisionShape> hullShape(const std::vector<glm::vec3>& vertices,
                                            const glm::vec3& scale) {
  auto hull = std::make_unique<btConvexHullShape>();
  // The scale goes into the points themselves. Passing false puts off the bounds update, so
  // recalcLocalAabb() must follow once they are all in.
  for (const glm::vec3& v : vertices) hull->addPoint(toBt(v * scale), false);
  hull->recalcLocalAabb();
  hull->optimizeConvexHull();
  return hull;
}

BuiltShape triangleMeshShape(const std::vector<glm::vec3>& vertices,
                             const std::vector<uint32_t>& indices, const glm::vec3& scale) {
  BuiltShape built;
  built.triangles = std::make_unique<btTriangleMesh>(true, false);
  // An incomplete last triple is dropped: 7 indices give 2 triangles. Indices are not checked
  // against the vertices here, so the description must already hold valid ones.
  for (size_t i = 0; i + 2 < indices.size(); i += 3) {
    built.triangles->addTriangle(toBt(vertices[indices[i]] * scale),
                                 toBt(vertices[indices[i + 1]] * scale),
                                 toBt(vertices[indices[i + 2]] * scale), false);
  }
  // The shape keeps a plain pointer to the triangles, so both are returned together and the
  // triangles must live as long as the shape is used.
  built.shape = std::make_unique<btBvhTriangleMeshShape>(built.triangles.get(), true);
  return built;
}

}  // namespace

BuiltShape buildBulletShape(const ColliderShape& d) {
  BuiltShape built;
  switch (d.kind) {
    case ColliderShape::Kind::Box:
      built.shape = boxShape(d.halfExtents);
      break;
    case ColliderShape::Kind::Sphere:
      built.shape = std::make_unique<btSphereShape>(d.radius);
      break;
    case ColliderShape::Kind::Capsule:
      built.shape = capsuleShape(d.axis, d.radius, d.height);
      break;
    case ColliderShape::Kind::ConvexHull:
      if (d.vertices) built.shape = hullShape(*d.vertices, d.scale);
      break;
    case ColliderShape::Kind::TriangleMesh:
      if (d.vertices && d.indices) built = triangleMeshShape(*d.vertices, *d.indices, d.scale);
      break;
    case ColliderShape::Kind::Empty:
      break;
  }
  // Empty descriptions and meshes without their arrays end here, so the returned shape is never
  // null.
  if (!built.shape) built.shape = std::make_unique<btEmptyShape>();
  return built;
}

}  // namespace rh
