#pragma once
// The height of a terrain as its pieces are drawn: the triangle under a world point (x, z),
// interpolated. Tests compare it with what the physics world hits.

#include <cmath>
#include <optional>

#include "platform/engine/scene_object.h"
#include "platform/media/mesh.h"
#include "platform/media/terrain.h"

namespace rh::test {

inline std::optional<float> drawnHeight(Terrain& terrain, glm::vec2 at) {
  const glm::mat4 model = terrain.transform().localToWorld();
  for (const TerrainPiece& piece : terrain.surfacePieces()) {
    const Mesh& m = *piece.mesh;
    const MeshBounds box = m.bounds.transformed(model);
    if (at.x < box.min.x - 1e-3f || at.x > box.max.x + 1e-3f || at.y < box.min.z - 1e-3f ||
        at.y > box.max.z + 1e-3f) {
      continue;
    }
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
      glm::vec3 p[3];
      for (int k = 0; k < 3; ++k) {
        p[k] = glm::vec3(model * glm::vec4(m.vertices[m.indices[i + k]], 1.0f));
      }
      const glm::vec2 a(p[0].x, p[0].z), b(p[1].x, p[1].z), c(p[2].x, p[2].z);
      const float area = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
      if (std::abs(area) < 1e-9f) continue;
      const float u = ((b.x - at.x) * (c.y - at.y) - (c.x - at.x) * (b.y - at.y)) / area;
      const float v = ((c.x - at.x) * (a.y - at.y) - (a.x - at.x) * (c.y - at.y)) / area;
      const float w = 1.0f - u - v;
      constexpr float kEdge = -1e-5f;
      if (u >= kEdge && v >= kEdge && w >= kEdge) return u * p[0].y + v * p[1].y + w * p[2].y;
    }
  }
  return std::nullopt;
}

}  // namespace rh::test
