#pragma once
// Stacks the active children of its object top to bottom: each child with a UiRect is anchored
// to the top of this object's rect, one under the other, `spacing` apart, inside the padding.
// With stretchWidth each child also spans the rect's width between the left and right padding;
// otherwise its horizontal layout is left as it is. Children that are switched off or have no
// UiRect take no room.
//
// A child's height is its sizeDelta.y times its scale. With shrinkToFit the layout owns the
// children's scale instead: when the stack would be taller than the rect inside the padding,
// every child (and the spacing) is scaled down by one factor so that it fits, texts included;
// otherwise the children are at scale 1.
//
// The layout is applied when the component is switched on and then every frame, so rows added,
// removed, switched or resized are in place before the frame is drawn. All values are in this
// object's layout units (those of its children's sizeDelta).

#include "platform/engine/component.h"
#include "platform/engine/fields.h"

namespace rh {

class VerticalLayout : public Component {
 public:
  float spacing = 0.0f;  // between two neighbouring children
  float paddingLeft = 0.0f;
  float paddingRight = 0.0f;
  float paddingTop = 0.0f;
  float paddingBottom = 0.0f;
  bool stretchWidth = true;
  bool shrinkToFit = false;

  static void describe(FieldTable<VerticalLayout>& f) {
    f.field("spacing", &VerticalLayout::spacing);
    f.field("paddingLeft", &VerticalLayout::paddingLeft);
    f.field("paddingRight", &VerticalLayout::paddingRight);
    f.field("paddingTop", &VerticalLayout::paddingTop);
    f.field("paddingBottom", &VerticalLayout::paddingBottom);
    f.field("stretchWidth", &VerticalLayout::stretchWidth);
    f.field("shrinkToFit", &VerticalLayout::shrinkToFit);
  }

  void onEnabled() override { layout(); }
  void onFrame() override { layout(); }

  // Places the children now.
  void layout();
  // The height the stacked children take, padding included, as of the last layout (after any
  // shrinking), and the factor shrinkToFit applied (1 when the stack fits or it is off).
  float contentHeight() const { return contentHeight_; }
  float shrinkFactor() const { return shrinkFactor_; }

 private:
  float naturalHeight() const;

  float contentHeight_ = 0.0f;
  float shrinkFactor_ = 1.0f;
};

}  // namespace rh
