#pragma once
// A ray: an origin and a unit direction.

#include <glm/glm.hpp>

namespace rh {

struct Ray {
  glm::vec3 origin{0.0f};
  glm::vec3 direction{0.0f, 0.0f, 1.0f};
  glm::vec3 pointAt(float distance) const { return origin + direction * distance; }
};

}  // namespace rh
