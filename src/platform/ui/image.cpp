/*
 * Keeps the fill fraction within range and shortens the rect for linear fills.
 */
#include "platform/ui/image.h"

#include <algorithm>
#include <cmath>

#include "platform/log/log.h"

namespace rh {

void Image::setFillAmount(float amount) {
  // Clamping would let NaN through, as comparisons with it are false, and filledRect() would
  // return a NaN side.
  if (std::isnan(amount)) {
    Log::warning("Image fill amount NaN ignored");
    return;
  }
  fillAmount_ = std::clamp(amount, 0.0f, 1.0f);
}

ScreenRect Image::filledRect(const ScreenRect& rect) const {
  if (imageType != ImageType::Filled) return rect;
  ScreenRect r = rect;
  if (fillMethod == FillMethod::Horizontal) r.width *= fillAmount_;
  if (fillMethod == FillMethod::Vertical) r.height *= fillAmount_;
  return r;
}

}  // namespace rh
