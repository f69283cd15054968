/*
 * Turns a progress value into an eased one by running the matching tweeny curve from 0 to 1, so a
 * caller can use the result as the fraction of the way travelled. For example, easeInQuad at 0.5
 * gives 0.25 and easeOutQuad gives 0.75.
 */
#include "platform/tween/ease_type.h"

#include <tweeny/easing.h>

namespace rh {

// p is expected to run from 0 to 1 and is not clamped here.
float easeValue(EaseType ease, float p) {
  using E = tweeny::easing;
  switch (ease) {
    case EaseType::linear:
      return E::linear.run(p, 0.0f, 1.0f);
    case EaseType::easeInQuad:
      return E::quadraticIn.run(p, 0.0f, 1.0f);
    case EaseType::easeOutQuad:
      return E::quadraticOut.run(p, 0.0f, 1.0f);
    case EaseType::easeInOutQuad:
      return E::quadraticInOut.run(p, 0.0f, 1.0f);
    case EaseType::easeInCubic:
      return E::cubicIn.run(p, 0.0f, 1.0f);
    case EaseType::easeOutCubic:
      return E::cubicOut.run(p, 0.0f, 1.0f);
    case EaseType::easeInOutCubic:
      return E::cubicInOut.run(p, 0.0f, 1.0f);
    case EaseType::easeInSine:
      return E::sinusoidalIn.run(p, 0.0f, 1.0f);
    case EaseType::easeOutSine:
      return E::sinusoidalOut.run(p, 0.0f, 1.0f);
    case EaseType::easeInOutSine:
      return E::sinusoidalInOut.run(p, 0.0f, 1.0f);
    case EaseType::easeInExpo:
      return E::exponentialIn.run(p, 0.0f, 1.0f);
    case EaseType::easeOutExpo:
      return E::exponentialOut.run(p, 0.0f, 1.0f);
    case EaseType::easeInOutExpo:
      return E::exponentialInOut.run(p, 0.0f, 1.0f);
    // The back and elastic curves leave the range 0 to 1 on the way: easeInBack at 0.5 gives about
    // -0.09. Callers must not rely on a result within that range.
    case EaseType::easeInBack:
      return E::backIn.run(p, 0.0f, 1.0f);
    case EaseType::easeOutBack:
      return E::backOut.run(p, 0.0f, 1.0f);
    case EaseType::easeInOutBack:
      return E::backInOut.run(p, 0.0f, 1.0f);
    case EaseType::easeInBounce:
      return E::bounceIn.run(p, 0.0f, 1.0f);
    case EaseType::easeOutBounce:
      return E::bounceOut.run(p, 0.0f, 1.0f);
    case EaseType::easeInElastic:
      return E::elasticIn.run(p, 0.0f, 1.0f);
    case EaseType::easeOutElastic:
      return E::elasticOut.run(p, 0.0f, 1.0f);
    case EaseType::easeInOutElastic:
      return E::elasticInOut.run(p, 0.0f, 1.0f);
  }
  // Reached only for a value that matches no case; progress then passes through unchanged, as with
  // linear.
  return p;
}

}  // namespace rh
