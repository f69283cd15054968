/*
 * Holds a mesh's vertices and indices and describes them as a collision shape, either a triangle
 * mesh or a convex hull. Each setter stores its data unchecked and reports the change; the checks
 * run when describeShape() is called. A mesh that fails them is logged and described as empty.
 */
#include "platform/physics/mesh_collider.h"

#include "platform/engine/scene_object.h"
#include "platform/log/log.h"
#include "platform/physics/bullet_math.h"

namespace rh {

// Both arrays are replaced before the single shapeChanged(), so new vertices are not reported
// alongside old indices.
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
  // Indices count from 0, so with 4 vertices the highest valid one is 3. buildBulletShape() relies
  // on this check.
  for (uint32_t i : indices_) {
    if (i >= vertices_.size()) {
      return "index " + std::to_string(i) + " is past the " + std::to_string(vertices_.size()) +
             " vertices";
    }
  }
  return {};
}

ColliderShape MeshCollider::describeShape(const glm::vec3& scale, bool convexOnly) {
  ColliderShape shape;
  const bool asHull = convex_ || convexOnly;
  const std::string problem = meshProblem(asHull);
  if (!problem.empty()) {
    Log::error("MeshCollider on \"" + object().name() + "\": " + problem +
               "; it collides with nothing");
    return shape;  // empty
  }
  if (asHull && !convex_) {
    Log::warning("MeshCollider on \"" + object().name() +
                 "\": a simulated rigidbody cannot use a triangle mesh; using its convex hull");
  }
  shape.kind = asHull ? ColliderShape::Kind::ConvexHull : ColliderShape::Kind::TriangleMesh;
  // The description borrows this collider's arrays, so it must not outlive the collider.
  shape.vertices = &vertices_;
  shape.indices = &indices_;
  shape.scale = scale;
  return shape;
}

}  // namespace rh
