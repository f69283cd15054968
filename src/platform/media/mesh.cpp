/*
 * Derives a mesh's bounds and smooth normals from its raw arrays, checks that the arrays agree,
 * and maps names to the built-in shapes. Nothing is updated automatically: after editing vertices
 * or indices, the caller must run the recalculate methods for the results it needs. validate only
 * reports, as text, and changes nothing.
 */
#include "platform/media/mesh.h"

#include <algorithm>
#include <cctype>
#include <limits>

#include "platform/log/log.h"
#include "platform/media/mesh_primitives.h"

namespace rh {

MeshBounds MeshBounds::transformed(const glm::mat4& m) const {
  // Starts inside out so the first corner replaces both ends. lowest() is needed because a float's
  // min() is the smallest positive value.
  MeshBounds out{glm::vec3(std::numeric_limits<float>::max()),
                 glm::vec3(std::numeric_limits<float>::lowest())};
  for (int i = 0; i < 8; ++i) {
    // The bits of i choose the corner: i = 5 (binary 101) takes max.x, min.y, max.z. All eight are
    // needed because a rotation can make any of them the extreme one.
    const glm::vec3 corner((i & 1) ? max.x : min.x, (i & 2) ? max.y : min.y,
                           (i & 4) ? max.z : min.z);
    const glm::vec3 p = glm::vec3(m * glm::vec4(corner, 1.0f));
    out.min = glm::min(out.min, p);
    out.max = glm::max(out.max, p);
  }
  return out;
}

glm::vec3 faceNormal(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) {
  const glm::vec3 n = glm::cross(c - a, b - a);
  const float len = glm::length(n);
  // The length test avoids dividing by zero when the corners lie on one line.
  return len > 0.0f ? n / len : glm::vec3(0.0f);
}

void Mesh::recalculateBounds() {
  // front() must not be called on an empty vector, so an empty mesh gets a zero box at the origin.
  if (vertices.empty()) {
    bounds = {};
    return;
  }
  bounds.min = bounds.max = vertices.front();
  for (const glm::vec3& v : vertices) {
    bounds.min = glm::min(bounds.min, v);
    bounds.max = glm::max(bounds.max, v);
  }
}

void Mesh::recalculateNormals() {
  normals.assign(vertices.size(), glm::vec3(0.0f));
  // Written as t + 2 because size() - 2 would wrap round for an empty list. One or two leftover
  // indices are ignored.
  for (size_t t = 0; t + 2 < indices.size(); t += 3) {
    const uint32_t i0 = indices[t], i1 = indices[t + 1], i2 = indices[t + 2];
    // Triangles with an index out of range are skipped, as this may run before validate.
    if (std::max({i0, i1, i2}) >= vertices.size()) continue;
    // Unnormalised: its length is twice the area, which weights larger faces more.
    const glm::vec3 n = glm::cross(vertices[i2] - vertices[i0], vertices[i1] - vertices[i0]);
    normals[i0] += n;
    normals[i1] += n;
    normals[i2] += n;
  }
  for (glm::vec3& n : normals) {
    const float len = glm::length(n);
    // A vertex with no triangles, or whose face normals cancel out, gets straight up, so every
    // normal keeps unit length.
    n = len > 0.0f ? n / len : glm::vec3(0.0f, 1.0f, 0.0f);
  }
}

std::string Mesh::validate() const {
  if (normals.size() != vertices.size()) {
    return std::to_string(normals.size()) + " normals for " + std::to_string(vertices.size()) +
           " vertices";
  }
  if (!uvs.empty() && uvs.size() != vertices.size()) {
    return std::to_string(uvs.size()) + " uvs for " + std::to_string(vertices.size()) + " vertices";
  }
  if (indices.size() % 3 != 0) {
    return std::to_string(indices.size()) + " indices is not a whole number of triangles";
  }
  for (size_t i = 0; i < indices.size(); ++i) {
    if (indices[i] >= vertices.size()) {
      return "index " + std::to_string(i) + " (" + std::to_string(indices[i]) +
             ") is past the last vertex";
    }
  }
  return {};
}

std::shared_ptr<Mesh> Mesh::makeNamed(const std::string& name) {
  std::string key = name;
  // tolower is undefined for negative values, which a plain char can hold, hence the unsigned char
  // cast.
  for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  std::shared_ptr<Mesh> mesh;
  if (key == "cube" || key == "box") {
    mesh = makeCubeMesh();
  } else if (key == "sphere") {
    mesh = makeSphereMesh();
  } else if (key == "cylinder") {
    mesh = makeCylinderMesh();
  } else if (key == "capsule") {
    mesh = makeCapsuleMesh();
  } else if (key == "plane") {
    mesh = makePlaneMesh();
  } else if (key == "quad") {
    mesh = makeQuadMesh();
  } else {
    Log::warning("No mesh named \"" + name +
                 "\" (built-in: Cube, Sphere, Cylinder, Capsule, Plane, Quad)");
    return nullptr;
  }
  // Keeps the caller's spelling, so "BOX" gives a cube named "BOX".
  mesh->setName(name);
  return mesh;
}

}  // namespace rh
