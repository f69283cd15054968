#pragma once
// An on/off switch: a click flips it. Listeners and the scene file's calls ("onValueChanged")
// hear the new state (calls without an argument receive 1 or 0). An optional graphic (the
// check mark) is shown only while on.

#include <functional>
#include <vector>

#include "platform/engine/listener_list.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"
#include "platform/ui/target_call.h"

namespace rh {

class Toggle : public UiSelectable {
 public:
  std::vector<TargetCall> onValueChanged;
  Ref<UiGraphic> graphic;

  static void describe(FieldTable<Toggle>& f) {
    describeSelectable(f);
    f.field("isOn", &Toggle::isOn_);
    f.field("onValueChanged", &Toggle::onValueChanged);
    f.field("graphic", &Toggle::graphic);
  }

  bool isOn() const { return isOn_; }
  void setIsOn(bool on);
  void setIsOnWithoutNotify(bool on);

  int addValueChangedListener(std::function<void(bool)> listener) {
    return listeners_.add(std::move(listener));
  }
  void removeValueChangedListener(int id) { listeners_.remove(id); }
  void removeAllValueChangedListeners() { listeners_.clear(); }

  uint32_t handledPointerEvents() const override { return pointer_events::kClick; }
  void onPointerClick(const PointerEvent&) override {
    if (isInteractable()) setIsOn(!isOn_);
  }
  void onEnabled() override { updateGraphic(); }

 private:
  void updateGraphic();

  bool isOn_ = true;
  ListenerList<bool> listeners_;
};

}  // namespace rh
