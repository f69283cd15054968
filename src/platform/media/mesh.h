#pragma once
// Triangle meshes: positions, normals, texture coordinates and an index list, with their
// bounding box. Built-in shapes ("Cube", "Sphere", "Cylinder", "Capsule", "Plane", "Quad") are
// generated in code; see mesh_primitives.h.
//
// Winding: front faces are counter-clockwise when seen from outside (the side the normals point
// to). In this left-handed frame (+X right, +Y up, +Z forward) the outward normal of the
// triangle (a, b, c) is therefore cross(c - a, b - a); faceNormal() computes it.

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "platform/assets/asset.h"

namespace rh {

struct MeshBounds {
  glm::vec3 min{0.0f};
  glm::vec3 max{0.0f};

  glm::vec3 center() const { return (min + max) * 0.5f; }
  glm::vec3 size() const { return max - min; }
  glm::vec3 extents() const { return (max - min) * 0.5f; }
  bool contains(const glm::vec3& p) const {
    return glm::all(glm::greaterThanEqual(p, min)) && glm::all(glm::lessThanEqual(p, max));
  }
  // The box around this box after transforming it by `m` (still axis aligned).
  MeshBounds transformed(const glm::mat4& m) const;
};

// The unit normal of a front face (see the winding rule above); zero for a degenerate triangle.
glm::vec3 faceNormal(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c);

class Mesh : public Asset {
 public:
  std::vector<glm::vec3> vertices;
  std::vector<glm::vec3> normals;  // one per vertex, unit length
  std::vector<glm::vec2> uvs;      // one per vertex, or empty
  std::vector<uint32_t> indices;   // three per triangle
  MeshBounds bounds;
  uint32_t revision = 0;  // bump after editing, so a renderer uploads again

  size_t triangleCount() const { return indices.size() / 3; }
  void recalculateBounds();
  // Smooth normals from the faces (area weighted), for meshes built without them.
  void recalculateNormals();
  // An empty string when the arrays fit together, else what is wrong.
  std::string validate() const;

  // The built-in shape of that name (any case; "Box" is the cube); null with a warning
  // for any other name.
  static std::shared_ptr<Mesh> makeNamed(const std::string& name);
};

}  // namespace rh
