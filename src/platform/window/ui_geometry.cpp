/*
 * Finds where a clockwise sweep meets a rect's edge, by casting rays from the centre at the start,
 * the corners passed and the end.
 */
#include "platform/window/ui_geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace rh {

int radialFillOutline(const ScreenRect& rect, float amount, std::array<glm::vec2, 6>& out) {
  amount = std::clamp(amount, 0.0f, 1.0f);
  const glm::vec2 half(rect.width * 0.5f, rect.height * 0.5f);
  if (amount <= 0.0f || half.x <= 0.0f || half.y <= 0.0f) return 0;
  const glm::vec2 centre = rect.centre();
  constexpr float kTurn = 2.0f * std::numbers::pi_v<float>;
  // Where the rays through the corners lie, clockwise from up.
  const float toCorner = std::atan2(half.x, half.y);
  const float corners[4] = {toCorner, kTurn * 0.5f - toCorner, kTurn * 0.5f + toCorner,
                            kTurn - toCorner};
  auto edgePoint = [&](float angle) {
    const glm::vec2 d(std::sin(angle), std::cos(angle));
    // The ray stops at the nearer side; a huge distance stands in for a side it runs parallel to.
    const float sx = std::abs(d.x) > 1e-6f ? half.x / std::abs(d.x) : 1e30f;
    const float sy = std::abs(d.y) > 1e-6f ? half.y / std::abs(d.y) : 1e30f;
    return centre + d * std::min(sx, sy);
  };
  const float end = amount * kTurn;
  int n = 0;
  out[n++] = edgePoint(0.0f);
  for (float c : corners) {
    // Strict, so an end exactly on a corner is not written twice; a full turn gives all six
    // points.
    if (c < end) out[n++] = edgePoint(c);
  }
  out[n++] = edgePoint(end);
  return n;
}

}  // namespace rh
