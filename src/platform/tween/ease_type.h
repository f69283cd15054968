#pragma once
// The easing curves a tween can follow; the names are what scene files write. Linear is first,
// so an ease left unset is linear.

#include <array>

#include "platform/engine/fields.h"

namespace rh {

enum class EaseType {
  linear,
  easeInQuad,
  easeOutQuad,
  easeInOutQuad,
  easeInCubic,
  easeOutCubic,
  easeInOutCubic,
  easeInSine,
  easeOutSine,
  easeInOutSine,
  easeInExpo,
  easeOutExpo,
  easeInOutExpo,
  easeInBack,
  easeOutBack,
  easeInOutBack,
  easeInBounce,
  easeOutBounce,
  easeInElastic,
  easeOutElastic,
  easeInOutElastic,
};

template <>
struct EnumNames<EaseType> {
  static constexpr std::array names{
      "linear",          "easeInQuad",     "easeOutQuad",   "easeInOutQuad", "easeInCubic",
      "easeOutCubic",    "easeInOutCubic", "easeInSine",    "easeOutSine",   "easeInOutSine",
      "easeInExpo",      "easeOutExpo",    "easeInOutExpo", "easeInBack",    "easeOutBack",
      "easeInOutBack",   "easeInBounce",   "easeOutBounce", "easeInElastic", "easeOutElastic",
      "easeInOutElastic"};
};

// The curve's value at `progress` (0 to 1): 0 at the start, 1 at the end, in between (or a
// little past, for back and elastic) as the curve goes.
float easeValue(EaseType ease, float progress);

}  // namespace rh
