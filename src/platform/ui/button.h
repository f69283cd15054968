#pragma once
// A clickable button: code listeners plus calls wired up in the scene file ("onClick").

#include <functional>
#include <vector>

#include "platform/engine/listener_list.h"
#include "platform/ui/selectable.h"
#include "platform/ui/target_call.h"

namespace rh {

class Button : public UiSelectable {
 public:
  std::vector<TargetCall> onClick;

  static void describe(FieldTable<Button>& f) {
    describeSelectable(f);
    f.field("onClick", &Button::onClick);
  }

  int addClickListener(std::function<void()> listener) {
    return listeners_.add(std::move(listener));
  }
  void removeClickListener(int id) { listeners_.remove(id); }
  // Code listeners only; the scene file's calls stay.
  void removeAllClickListeners() { listeners_.clear(); }
  size_t clickListenerCount() const { return listeners_.size(); }

  // Runs the listeners, then the scene calls, if the button is interactable; false otherwise.
  bool click();
  // Held down by a pointer right now (for the pressed look).
  bool isPressed() const { return pressed_; }

  uint32_t handledPointerEvents() const override {
    return pointer_events::kDown | pointer_events::kUp | pointer_events::kClick;
  }
  void onPointerDown(const PointerEvent&) override { pressed_ = true; }
  void onPointerUp(const PointerEvent&) override { pressed_ = false; }
  void onPointerClick(const PointerEvent&) override { click(); }
  void onDisabled() override { pressed_ = false; }

 private:
  ListenerList<> listeners_;
  bool pressed_ = false;
};

}  // namespace rh
