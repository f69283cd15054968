/*
 * Changes the switch and its graphic first, then tells listeners and scene-file calls, so they
 * find the new state in place; setting the same state does nothing.
 */
#include "platform/ui/toggle.h"

#include "platform/engine/scene_object.h"

namespace rh {

void Toggle::setIsOn(bool on) {
  if (on == isOn_) return;
  setIsOnWithoutNotify(on);
  listeners_.notify(on);
  runTargetCalls(onValueChanged, on ? 1 : 0, object());
}

void Toggle::setIsOnWithoutNotify(bool on) {
  isOn_ = on;
  updateGraphic();
}

void Toggle::updateGraphic() {
  if (UiGraphic* g = graphic.get()) g->setEnabled(isOn_);
}

}  // namespace rh
