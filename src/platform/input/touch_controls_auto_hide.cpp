/*
 * Switches a CanvasGroup on and off as the last used input device changes to or from touch. The
 * group is found or added on creation, and later frames touch it only when the state changes.
 */
#include "platform/input/touch_controls_auto_hide.h"

#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/input/virtual_input.h"
#include "platform/ui/canvas_group.h"

namespace rh {

void TouchControlsAutoHide::onCreated() {
  CanvasGroup* group = object().getComponent<CanvasGroup>();
  if (!group) group = object().addComponent<CanvasGroup>();
  group_ = group;
  // Read before apply can set the alpha to 0, because this is the value a returning touch
  // restores.
  shownAlpha_ = group->alpha;
  apply(VirtualInput::of(engine()).lastDevice() == InputDevice::Touch);
}

void TouchControlsAutoHide::onFrame() {
  const bool touch = VirtualInput::of(engine()).lastDevice() == InputDevice::Touch;
  if (touch != shown_) apply(touch);
}

void TouchControlsAutoHide::apply(bool shown) {
  shown_ = shown;
  CanvasGroup* group = group_.get();
  if (!group) return;
  group->alpha = shown ? shownAlpha_ : 0.0f;
  group->interactable = shown;
  group->blocksRaycasts = shown;
}

}  // namespace rh
