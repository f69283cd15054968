#pragma once
// Shows the on-screen touch controls under it only while the player is using touch: once a
// key, the mouse or a gamepad is used they fade out and stop catching presses (so they neither
// hide targets nor eat a click meant for the world), and the next touch brings them back.
// It drives a CanvasGroup on its object (one is added if there is none).

#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/handle.h"

namespace rh {

class CanvasGroup;

class TouchControlsAutoHide : public Component {
 public:
  static void describe(FieldTable<TouchControlsAutoHide>&) {}

  bool shown() const { return shown_; }

  void onCreated() override;
  void onFrame() override;

 private:
  void apply(bool shown);

  Ref<CanvasGroup> group_;
  float shownAlpha_ = 1.0f;
  bool shown_ = true;
};

}  // namespace rh
