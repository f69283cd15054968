#pragma once
// A value between a minimum and a maximum, set from code or by pressing and dragging along the
// slider's rect. Listeners and the scene file's calls ("onValueChanged") hear every change with
// the new value.
//
// The value is always read back clamped to the range (and rounded with wholeNumbers), whatever
// order a scene file sets the fields in. Optional fill and handle rects follow the value by
// their anchors, so a renderer only has to draw them.

#include <array>
#include <functional>
#include <vector>

#include "platform/engine/listener_list.h"
#include "platform/ui/selectable.h"
#include "platform/ui/target_call.h"
#include "platform/ui/ui_rect.h"

namespace rh {

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
template <>
struct EnumNames<SliderDirection> {
  static constexpr std::array names{"LeftToRight", "RightToLeft", "BottomToTop", "TopToBottom"};
};

class Slider : public UiSelectable {
 public:
  std::vector<TargetCall> onValueChanged;
  SliderDirection direction = SliderDirection::LeftToRight;
  Ref<UiRect> fillRect;    // stretched from the start to the value
  Ref<UiRect> handleRect;  // placed at the value

  static void describe(FieldTable<Slider>& f) {
    describeSelectable(f);
    f.field("minValue", &Slider::min_);
    f.field("maxValue", &Slider::max_);
    f.field("wholeNumbers", &Slider::wholeNumbers_);
    f.field("value", &Slider::value_);
    f.field("onValueChanged", &Slider::onValueChanged);
    f.field("direction", &Slider::direction);
    f.field("fillRect", &Slider::fillRect);
    f.field("handleRect", &Slider::handleRect);
  }

  float minValue() const { return min_; }
  float maxValue() const { return max_; }
  bool wholeNumbers() const { return wholeNumbers_; }
  float value() const { return normalise(value_); }
  // 0 at the minimum, 1 at the maximum (0 for an empty range).
  float normalizedValue() const;

  // Changing the range or rounding re-clamps the value and notifies if that changed it.
  void setMinValue(float v);
  void setMaxValue(float v);
  void setWholeNumbers(bool whole);
  // Notifies when the clamped value differs from the current one. NaN is refused.
  void setValue(float v);
  void setValueWithoutNotify(float v);
  void setNormalizedValue(float t);

  int addValueChangedListener(std::function<void(float)> listener) {
    return listeners_.add(std::move(listener));
  }
  void removeValueChangedListener(int id) { listeners_.remove(id); }
  void removeAllValueChangedListeners() { listeners_.clear(); }

  uint32_t handledPointerEvents() const override {
    return pointer_events::kDown | pointer_events::kDrag;
  }
  void onPointerDown(const PointerEvent& e) override { setFromPointer(e.position); }
  void onDrag(const PointerEvent& e) override { setFromPointer(e.position); }
  void onEnabled() override { updateVisuals(); }

 private:
  float normalise(float v) const;
  void apply(float v, bool notify);
  void changeSetting(float* min, float* max, bool* whole);
  void setFromPointer(glm::vec2 position);
  void updateVisuals();

  float min_ = 0.0f;
  float max_ = 1.0f;
  bool wholeNumbers_ = false;
  float value_ = 0.0f;  // as set; value() reads it normalised
  ListenerList<float> listeners_;
};

}  // namespace rh
