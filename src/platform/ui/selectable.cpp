/*
 * Decides whether a control can be used now, from its own state and its enclosing groups.
 */
#include "platform/ui/selectable.h"

#include "platform/engine/scene_object.h"
#include "platform/ui/canvas_group.h"

namespace rh {

bool UiSelectable::isInteractable() const {
  return interactable && isActiveAndEnabled() && !isDestroyed() &&
         groupStateOf(object()).interactable;
}

}  // namespace rh
