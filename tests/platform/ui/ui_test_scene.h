#pragma once
// Building blocks for UI tests: a canvas at scale 1 on the default 1280 x 720 screen, and
// panels placed by their bottom-left corner in pixels.

#include <string>

#include "platform/engine/engine.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/ui_rect.h"

namespace rh::test {

inline SceneObject& addCanvas(Engine& engine, const std::string& name = "Canvas",
                              int sortOrder = 0) {
  SceneObject& o = engine.createObject(name);
  o.addComponent<Canvas>()->sortOrder = sortOrder;
  return o;
}

// A UiRect of `size` whose bottom-left corner sits at `corner` inside its parent's rect, with an
// Image so that it catches presses.
inline SceneObject& addPanel(Engine& engine, SceneObject& parent, const std::string& name,
                             glm::vec2 corner, glm::vec2 size) {
  SceneObject& o = engine.createObject(name, &parent);
  UiRect* r = o.addComponent<UiRect>();
  r->anchorMin = r->anchorMax = r->pivot = glm::vec2(0.0f);
  r->anchoredPosition = corner;
  r->sizeDelta = size;
  o.addComponent<Image>();
  return o;
}

}  // namespace rh::test
