#pragma once
// Shapes the UI renderer cuts from an element's rect.

#include <array>
#include <glm/glm.hpp>

#include "platform/ui/screen_rect.h"

namespace rh {

// The outline of a radial fill: the part of `rect` swept clockwise from straight up through
// amount x 360 degrees around its centre. Writes the boundary points in sweep order (the start
// edge, every rect corner passed, the end edge) and returns how many; together with the centre
// they make a triangle fan. 0 for an empty fill.
int radialFillOutline(const ScreenRect& rect, float amount, std::array<glm::vec2, 6>& out);

}  // namespace rh
