#pragma once
// A rectangle on the screen in pixels. Screen coordinates have their origin at the bottom-left
// corner with +Y up, the same way round as the world's axes; a host that reports mouse or touch
// positions from the top-left flips Y before handing them over.

#include <glm/glm.hpp>

namespace rh {

struct ScreenRect {
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;

  glm::vec2 min() const { return {x, y}; }
  glm::vec2 max() const { return {x + width, y + height}; }
  glm::vec2 centre() const { return {x + width * 0.5f, y + height * 0.5f}; }
  // Half-open, so a point on the edge shared by two neighbours belongs to exactly one of them.
  bool contains(glm::vec2 p) const {
    return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height;
  }
};

}  // namespace rh
