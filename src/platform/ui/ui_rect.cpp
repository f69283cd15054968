#include "platform/ui/ui_rect.h"

#include <glm/gtc/quaternion.hpp>

#include "platform/engine/engine.h"
#include "platform/engine/transform.h"
#include "platform/ui/canvas.h"
#include "platform/ui/screen.h"

namespace rh {
namespace {

float safeDivide(float a, float b) {
  return b != 0.0f ? a / b : 0.0f;
}

// A canvas is flat and seen head-on: a turn out of its plane (about the up or the side axis)
// shows as the element narrowing, as a coin turning on its edge does; a turn within the plane
// is not drawn.
glm::vec2 seenScale(const Transform& t) {
  const glm::quat& q = t.localRotation();
  const glm::vec3 side = q * glm::vec3(1.0f, 0.0f, 0.0f);
  const glm::vec3 up = q * glm::vec3(0.0f, 1.0f, 0.0f);
  return glm::vec2(t.localScale()) *
         glm::vec2(glm::length(glm::vec2(side)), glm::length(glm::vec2(up)));
}

UiFrame parentFrameOf(const SceneObject& object) {
  if (const SceneObject* p = object.parent()) return uiFrameOf(*p);
  return {Screen::of(object.engine()).rect(), glm::vec2(1.0f)};
}

}  // namespace

UiFrame layoutInside(const UiFrame& parent, const UiRect& r, glm::vec2 localScale) {
  const ScreenRect& p = parent.rect;
  UiFrame out;
  out.unitScale = parent.unitScale * localScale;
  float origin[2];
  float extent[2];
  for (int axis = 0; axis < 2; ++axis) {
    const float start = axis == 0 ? p.x : p.y;
    const float length = axis == 0 ? p.width : p.height;
    const float a0 = start + length * r.anchorMin[axis];
    const float a1 = start + length * r.anchorMax[axis];
    const float units = safeDivide(a1 - a0, parent.unitScale[axis]) + r.sizeDelta[axis];
    const float pivotAt =
        a0 + (a1 - a0) * r.pivot[axis] + r.anchoredPosition[axis] * parent.unitScale[axis];
    float size = units * out.unitScale[axis];
    float lo = pivotAt - r.pivot[axis] * size;
    // A mirrored (negative) scale flips the rect; keep it with a positive extent for hit tests.
    if (size < 0.0f) {
      lo += size;
      size = -size;
    }
    origin[axis] = lo;
    extent[axis] = size;
  }
  out.rect = {origin[0], origin[1], extent[0], extent[1]};
  return out;
}

UiFrame uiFrameOf(const SceneObject& object) {
  if (const Canvas* c = object.getComponent<Canvas>(); c && c->isRoot()) {
    return {c->screenRect(), glm::vec2(c->pixelScale())};
  }
  const UiFrame parent = parentFrameOf(object);
  if (const UiRect* r = object.getComponent<UiRect>()) {
    return layoutInside(parent, *r, seenScale(object.transform()));
  }
  return parent;
}

glm::vec2 UiRect::parentUnitScale() const {
  return parentFrameOf(object()).unitScale;
}

glm::vec2 UiRect::size() const {
  const UiFrame f = uiFrameOf(object());
  const glm::vec2 s = f.unitScale;
  return {safeDivide(f.rect.width, s.x < 0 ? -s.x : s.x),
          safeDivide(f.rect.height, s.y < 0 ? -s.y : s.y)};
}

}  // namespace rh
