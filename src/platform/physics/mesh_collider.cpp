#include "platform/physics/mesh_collider.h"

#include "platform/engine/scene_object.h"
#include "platform/log/log.h"
#include "platform/physics/bullet_math.h"

namespace rh {

MeshCollider::MeshCollider() = default;

MeshCollider::~MeshCollider() {
  // Out of the world before the triangle data the shape points into goes.
  leaveQuietly();
}

void MeshCollider::setMesh(std::vector<glm::vec3> vertices, std::vector<uint32_t> indices) {
  vertices_ = std::move(vertices);
  indices_ = std::move(indices);
  shapeChanged();
}

void MeshCollider::setVertices(const std::vector<glm::vec3>& vertices) {
  vertices_ = vertices;
  shapeChanged();
}

void MeshCollider::setIndices(const std::vector<uint32_t>& indices) {
  indices_ = indices;
  shapeChanged();
}

void MeshCollider::setConvex(bool convex) {
  convex_ = convex;
  shapeChanged();
}

std::string MeshCollider::meshProblem(bool asHull) const {
  if (vertices_.empty()) return "it has no vertices";
  for (const glm::vec3& v : vertices_) {
    if (!isFinite(v)) return "a vertex is not finite";
  }
  if (asHull) return {};  // a hull needs only the points
  if (indices_.empty()) return "it has no triangles";
  if (indices_.size() % 3 != 0) {
    return std::to_string(indices_.size()) + " indices do not make whole triangles";
  }
  for (uint32_t i : indices_) {
    if (i >= vertices_.size()) {
      return "index " + std::to_string(i) + " is past the " + std::to_string(vertices_.size()) +
             " vertices";
    }
  }
  return {};
}

std::unique_ptr<btCollisionShape> MeshCollider::buildShape(const glm::vec3& scale,
                                                           bool convexOnly) {
  const bool asHull = convex_ || convexOnly;
  const std::string problem = meshProblem(asHull);
  if (!problem.empty()) {
    Log::error("MeshCollider on \"" + object().name() + "\": " + problem +
               "; it collides with nothing");
    return std::make_unique<btEmptyShape>();
  }
  if (asHull) {
    if (!convex_) {
      Log::warning("MeshCollider on \"" + object().name() +
                   "\": a simulated rigidbody cannot use a triangle mesh; using its convex hull");
    }
    auto hull = std::make_unique<btConvexHullShape>();
    for (const glm::vec3& v : vertices_) hull->addPoint(toBt(v * scale), false);
    hull->recalcLocalAabb();
    hull->optimizeConvexHull();
    return hull;
  }
  auto mesh = std::make_unique<btTriangleMesh>(true, false);
  for (size_t i = 0; i + 2 < indices_.size(); i += 3) {
    mesh->addTriangle(toBt(vertices_[indices_[i]] * scale),
                      toBt(vertices_[indices_[i + 1]] * scale),
                      toBt(vertices_[indices_[i + 2]] * scale), false);
  }
  auto shape = std::make_unique<btBvhTriangleMeshShape>(mesh.get(), true);
  triangles_ = std::move(mesh);
  return shape;
}

}  // namespace rh
