/*
 * Stores a number in value_ and makes it legal on each read through normalise. Value setters go
 * through apply and range setters through changeSetting; both compare the normalised value before
 * and after, and tell listeners before the scene file's calls. Pointer input becomes a fraction in
 * setFromPointer and joins the same path.
 */
#include "platform/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/scene_object.h"
#include "platform/log/log.h"

namespace rh {

float Slider::normalise(float v) const {
  // The ends may be given in either order, and std::clamp is undefined when its low end is above
  // its high end.
  const float lo = std::min(min_, max_);
  const float hi = std::max(min_, max_);
  v = std::clamp(v, lo, hi);
  if (!wholeNumbers_) return v;
  float r = std::round(v);
  // Rounding can step outside the range. With 0.4 to 2.4, 0.4 rounds to 0 and is lifted to 1. With
  // 0.2 to 0.8, 0.6 rounds to 1, drops to 0, and 0.6 is kept.
  if (r < lo) r = std::ceil(lo);
  if (r > hi) r = std::floor(hi);
  return r >= lo && r <= hi ? r : v;  // a range holding no whole number keeps the plain value
}

float Slider::normalizedValue() const {
  // Avoids dividing by zero. A reversed range still works: from 10 to 0, the value 7.5 gives -2.5
  // / -10 = 0.25.
  if (max_ == min_) return 0.0f;
  return std::clamp((value() - min_) / (max_ - min_), 0.0f, 1.0f);
}

void Slider::apply(float v, bool notify) {
  if (std::isnan(v)) {
    Log::warning("Slider \"" + object().name() + "\": NaN value ignored");
    return;
  }
  const float before = value();
  value_ = normalise(v);
  if (value_ == before) return;
  updateVisuals();
  if (!notify) return;
  listeners_.notify(value_);
  runTargetCalls(onValueChanged, value_, object());
}

void Slider::setValue(float v) {
  apply(v, true);
}
void Slider::setValueWithoutNotify(float v) {
  apply(v, false);
}

void Slider::setNormalizedValue(float t) {
  if (std::isnan(t)) return apply(t, true);  // refused there, with the warning
  apply(min_ + (max_ - min_) * std::clamp(t, 0.0f, 1.0f), true);
}

void Slider::changeSetting(float* min, float* max, bool* whole) {
  if ((min && std::isnan(*min)) || (max && std::isnan(*max))) {
    Log::warning("Slider \"" + object().name() + "\": NaN range ignored");
    return;
  }
  // Read before the fields change, because value() depends on them. Lowering the maximum from 10
  // to 5 at value 8 stores 5 and notifies; raising it again does not bring 8 back.
  const float before = value();
  if (min) min_ = *min;
  if (max) max_ = *max;
  if (whole) wholeNumbers_ = *whole;
  value_ = value();  // re-clamped into the new range
  updateVisuals();   // the same value may sit elsewhere in a new range
  if (value_ == before) return;
  listeners_.notify(value_);
  runTargetCalls(onValueChanged, value_, object());
}

void Slider::setMinValue(float v) {
  changeSetting(&v, nullptr, nullptr);
}
void Slider::setMaxValue(float v) {
  changeSetting(nullptr, &v, nullptr);
}
void Slider::setWholeNumbers(bool whole) {
  changeSetting(nullptr, nullptr, &whole);
}

void Slider::setFromPointer(glm::vec2 position) {
  const ScreenRect r = uiFrameOf(object()).rect;
  const bool horizontal =
      direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
  const float length = horizontal ? r.width : r.height;
  if (length <= 0.0f) return;
  float t = horizontal ? (position.x - r.x) / length : (position.y - r.y) / length;
  // The fraction was measured from the left or bottom edge. Pressing 50 pixels into a width of 200
  // gives 0.25, or 0.75 for RightToLeft.
  if (direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom) {
    t = 1.0f - t;
  }
  setNormalizedValue(t);
}

void Slider::updateVisuals() {
  const float t = normalizedValue();
  const bool horizontal =
      direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
  const bool reversed =
      direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
  // Only the anchors along the sliding axis are written; those across it keep their layout.
  const int axis = horizontal ? 0 : 1;
  if (UiRect* fill = fillRect.get()) {
    fill->anchorMin[axis] = reversed ? 1.0f - t : 0.0f;
    fill->anchorMax[axis] = reversed ? 1.0f : t;
  }
  if (UiRect* handle = handleRect.get()) {
    handle->anchorMin[axis] = handle->anchorMax[axis] = reversed ? 1.0f - t : t;
  }
}

}  // namespace rh
