#pragma once
// A collider made of a mesh's triangles (vertex positions plus three indices per triangle).
// Triangle meshes suit static and kinematic geometry. With `convex` set, or on a simulated
// rigidbody (which cannot use a triangle mesh; a warning says so), the convex hull of the
// vertices is used instead.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/physics/collider.h"

namespace rh {

class MeshCollider final : public Collider {
 public:
  void setMesh(std::vector<glm::vec3> vertices, std::vector<uint32_t> indices);
  const std::vector<glm::vec3>& vertices() const { return vertices_; }
  void setVertices(const std::vector<glm::vec3>& vertices);
  const std::vector<uint32_t>& indices() const { return indices_; }
  void setIndices(const std::vector<uint32_t>& indices);
  bool convex() const { return convex_; }
  void setConvex(bool convex);

  static void describe(FieldTable<MeshCollider>& f) {
    describeCollider(f);
    f.property<std::vector<glm::vec3>>("vertices", &MeshCollider::vertices,
                                       &MeshCollider::setVertices);
    f.property<std::vector<uint32_t>>("indices", &MeshCollider::indices, &MeshCollider::setIndices);
    f.property<bool>("convex", &MeshCollider::convex, &MeshCollider::setConvex);
  }

 protected:
  ColliderShape describeShape(const glm::vec3& scale, bool convexOnly) override;

 private:
  // Empty string when the mesh is usable, else what is wrong with it.
  std::string meshProblem(bool asHull) const;

  std::vector<glm::vec3> vertices_;
  std::vector<uint32_t> indices_;
  bool convex_ = false;
};

}  // namespace rh
