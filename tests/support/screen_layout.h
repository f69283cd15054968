#pragma once
// What the layout tests share: the screen shapes players have, and the rect comparisons that
// tell a real cover from a shared edge.

#include <algorithm>
#include <string>

#include "platform/ui/screen_rect.h"

namespace testing_support {

struct ScreenShape {
  const char* name;
  int width;
  int height;
};

// The reference 16:9, a 4:3 tablet and a 20:9 phone.
inline constexpr ScreenShape kScreenShapes[] = {
    {"16:9 reference", 1280, 720},
    {"4:3 tablet", 1024, 768},
    {"20:9 phone", 2400, 1080},
};

// Whether a covers part of b; a shared edge or a sub-pixel graze is not a cover.
inline bool covers(const rh::ScreenRect& a, const rh::ScreenRect& b) {
  const float w = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
  const float h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
  return w > 1.0f && h > 1.0f;
}

// Whether inner lies within outer, give or take a pixel of rounding.
inline bool inside(const rh::ScreenRect& inner, const rh::ScreenRect& outer) {
  return inner.x >= outer.x - 1.0f && inner.y >= outer.y - 1.0f &&
         inner.x + inner.width <= outer.x + outer.width + 1.0f &&
         inner.y + inner.height <= outer.y + outer.height + 1.0f;
}

inline std::string describe(const rh::ScreenRect& r) {
  return "[" + std::to_string(static_cast<int>(r.x)) + "," + std::to_string(static_cast<int>(r.y)) +
         " " + std::to_string(static_cast<int>(r.width)) + "x" +
         std::to_string(static_cast<int>(r.height)) + "]";
}

}  // namespace testing_support
