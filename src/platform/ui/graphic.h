#pragma once
// The base of everything the UI draws (images, raw textures, text): a colour and whether the
// element catches pointer presses. The renderer draws live graphics in the order of
// ui_draw_list.h; the pointer hits them in the reverse order.

#include <glm/glm.hpp>

#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/ui/screen_rect.h"

namespace rh {

class UiGraphic : public Component {
 public:
  glm::vec4 colour{1.0f};
  // False lets presses through to whatever lies below (labels on buttons, decorations).
  bool raycastTarget = true;

  ScreenRect screenRect() const;

 protected:
  // The fields every graphic shares, for the subclasses' describe().
  template <class T>
  static void describeGraphic(FieldTable<T>& f) {
    f.template field<glm::vec4>("colour", &T::colour);
    f.template field<bool>("raycastTarget", &T::raycastTarget);
  }
};

}  // namespace rh
