/*
 * Takes a graphic's screen rectangle from its object's UI frame.
 */
#include "platform/ui/graphic.h"

#include "platform/engine/scene_object.h"
#include "platform/ui/ui_rect.h"

namespace rh {

ScreenRect UiGraphic::screenRect() const {
  return uiFrameOf(object()).rect;
}

}  // namespace rh
