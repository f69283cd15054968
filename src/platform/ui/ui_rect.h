#pragma once
// The layout of one UI element: where its rectangle sits inside its parent's rectangle.
//
// Anchors (0..1 of the parent rect) give a reference area; sizeDelta is how much bigger than
// that area the element is, in the parent's units; anchoredPosition moves the element's pivot
// away from the anchors' pivot point. The object's transform scale (x, y) scales the element
// around its pivot and is inherited by its children. Position and rotation of the transform are
// not used by the layout.
//
// An element's parent rect is the nearest ancestor with a UiRect, or the screen for elements
// directly under a root canvas. Objects without a UiRect pass their parent's rect through.

#include <glm/glm.hpp>

#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/ui/screen_rect.h"

namespace rh {

class UiRect;

// A laid-out rect and the pixels per layout unit its children use.
struct UiFrame {
  ScreenRect rect;
  glm::vec2 unitScale{1.0f};
};

// The frame of any object: its own rect if it has a UiRect, its canvas's screen if it holds a
// root canvas, else its parent's frame (the screen at scale 1 above every canvas).
UiFrame uiFrameOf(const SceneObject& object);
// The frame an element gets inside its parent's frame.
UiFrame layoutInside(const UiFrame& parent, const UiRect& rect, glm::vec2 localScale);

class UiRect : public Component {
 public:
  glm::vec2 anchorMin{0.5f};
  glm::vec2 anchorMax{0.5f};
  glm::vec2 pivot{0.5f};
  glm::vec2 anchoredPosition{0.0f};
  glm::vec2 sizeDelta{100.0f};

  static void describe(FieldTable<UiRect>& f) {
    f.field("anchorMin", &UiRect::anchorMin);
    f.field("anchorMax", &UiRect::anchorMax);
    f.field("pivot", &UiRect::pivot);
    f.field("anchoredPosition", &UiRect::anchoredPosition);
    f.field("sizeDelta", &UiRect::sizeDelta);
  }

  // Where the element is on the screen now, in pixels.
  ScreenRect screenRect() const { return uiFrameOf(object()).rect; }
  // Pixels per unit of anchoredPosition and sizeDelta: turns a pointer movement in pixels into
  // a change of anchoredPosition (the touch-control layout editor drags controls this way).
  glm::vec2 parentUnitScale() const;
  // The element's size in its own units (sizeDelta plus the anchored area).
  glm::vec2 size() const;
};

}  // namespace rh
