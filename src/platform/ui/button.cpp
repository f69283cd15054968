/*
 * Carries out a press in a fixed order: code listeners, scene calls, then the engine-wide click
 * list.
 */
#include "platform/ui/button.h"

#include "platform/engine/scene_object.h"
#include "platform/ui/button_clicks.h"

namespace rh {

bool Button::click() {
  if (!isInteractable()) return false;
  listeners_.notify();
  runTargetCalls(onClick, {}, object());
  ButtonClicks::of(engine()).notify(*this);
  return true;
}

}  // namespace rh
