#pragma once
// The six planes of a view-projection's clip volume, for skipping boxes wholly outside it.

#include <array>
#include <glm/glm.hpp>

#include "platform/media/mesh.h"

namespace rh {

class Frustum {
 public:
  // From a projection * view matrix whose clip volume is -w <= x, y, z <= w.
  explicit Frustum(const glm::mat4& viewProjection);
  // False only when the box lies entirely on the outer side of some plane.
  bool intersects(const MeshBounds& box) const;

 private:
  std::array<glm::vec4, 6> planes_{};  // inside: dot(plane.xyz, p) + plane.w >= 0
};

// The distance from `point` to the nearest point of `box` (0 inside it).
float distanceToBox(const glm::vec3& point, const MeshBounds& box);

}  // namespace rh
