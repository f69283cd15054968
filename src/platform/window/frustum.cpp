#include "platform/window/frustum.h"

namespace rh {

Frustum::Frustum(const glm::mat4& m) {
  // Rows of the matrix (glm is column-major: m[column][row]).
  glm::vec4 row[4];
  for (int r = 0; r < 4; ++r) row[r] = glm::vec4(m[0][r], m[1][r], m[2][r], m[3][r]);
  planes_ = {row[3] + row[0], row[3] - row[0], row[3] + row[1],
             row[3] - row[1], row[3] + row[2], row[3] - row[2]};
}

bool Frustum::intersects(const MeshBounds& box) const {
  for (const glm::vec4& p : planes_) {
    // The box corner furthest along the plane's normal.
    const glm::vec3 far(p.x >= 0 ? box.max.x : box.min.x, p.y >= 0 ? box.max.y : box.min.y,
                        p.z >= 0 ? box.max.z : box.min.z);
    if (glm::dot(glm::vec3(p), far) + p.w < 0.0f) return false;
  }
  return true;
}

float distanceToBox(const glm::vec3& point, const MeshBounds& box) {
  const glm::vec3 outside = glm::max(glm::max(box.min - point, point - box.max), glm::vec3(0.0f));
  return glm::length(outside);
}

}  // namespace rh
