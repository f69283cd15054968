#include "platform/ui/vertical_layout.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/scene_object.h"
#include "platform/ui/ui_rect.h"

namespace rh {
namespace {

// The children that take part: switched on, with a rect.
UiRect* stackedRect(const Transform& child) {
  SceneObject& o = child.object();
  return o.activeSelf() ? o.getComponent<UiRect>() : nullptr;
}

float heightOf(const Transform& child, const UiRect& rect, bool ownScale) {
  return rect.sizeDelta.y * (ownScale ? 1.0f : std::abs(child.localScale().y));
}

}  // namespace

// The stack's height without padding; with shrinkToFit, at scale 1.
float VerticalLayout::naturalHeight() const {
  float total = 0.0f;
  bool first = true;
  for (const Transform* child : transform().children()) {
    const UiRect* rect = stackedRect(*child);
    if (!rect) continue;
    if (!first) total += spacing;
    first = false;
    total += heightOf(*child, *rect, shrinkToFit);
  }
  return total;
}

void VerticalLayout::layout() {
  float scale = 1.0f;
  float ownWidth = 0.0f;
  if (shrinkToFit) {
    // This object's size in its children's units.
    const UiFrame frame = uiFrameOf(object());
    const glm::vec2 units = glm::abs(frame.unitScale);
    ownWidth = units.x > 0.0f ? frame.rect.width / units.x : 0.0f;
    const float ownHeight = units.y > 0.0f ? frame.rect.height / units.y : 0.0f;
    const float available = std::max(ownHeight - paddingTop - paddingBottom, 0.0f);
    const float natural = naturalHeight();
    if (natural > available) scale = available / natural;
  }
  shrinkFactor_ = scale;

  float y = paddingTop;
  bool first = true;
  for (Transform* child : transform().children()) {
    UiRect* rect = stackedRect(*child);
    if (!rect) continue;
    if (!first) y += spacing * scale;
    first = false;

    if (shrinkToFit && child->localScale() != glm::vec3(scale, scale, 1.0f)) {
      child->setLocalScale(glm::vec3(scale, scale, 1.0f));
    }
    rect->anchorMin.y = 1.0f;
    rect->anchorMax.y = 1.0f;
    rect->pivot.y = 1.0f;
    rect->anchoredPosition.y = -y;
    if (stretchWidth) {
      const float span = paddingLeft + paddingRight;
      rect->anchorMin.x = 0.0f;
      rect->anchorMax.x = 1.0f;
      // A shrunk child is scaled around its pivot, so it is given more width to still span
      // the padded rect once scaled.
      rect->sizeDelta.x =
          scale > 0.0f && scale < 1.0f ? (ownWidth - span) / scale - ownWidth : -span;
      // The pivot sits that share of the way across the padded span.
      rect->anchoredPosition.x = paddingLeft - rect->pivot.x * span;
    }
    y += heightOf(*child, *rect, shrinkToFit) * scale;
  }
  contentHeight_ = y + paddingBottom;
}

}  // namespace rh
