#include "platform/ui/button.h"

#include "platform/engine/scene_object.h"

namespace rh {

bool Button::click() {
  if (!isInteractable()) return false;
  listeners_.notify();
  runTargetCalls(onClick, {}, object());
  return true;
}

}  // namespace rh
