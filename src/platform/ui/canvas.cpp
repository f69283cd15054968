#include "platform/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/scene_object.h"
#include "platform/ui/screen.h"

namespace rh {

float Canvas::pixelScale() const {
  float scale = scaleFactor;
  if (scaleMode == CanvasScaleMode::ScaleWithScreenSize && referenceResolution.x > 0.0f &&
      referenceResolution.y > 0.0f) {
    const glm::vec2 screen = Screen::of(engine()).size();
    // Blending in log space keeps a 2x wider, 2x shorter screen at scale 1 when matching halfway.
    const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    const float logWidth = std::log2(screen.x / referenceResolution.x);
    const float logHeight = std::log2(screen.y / referenceResolution.y);
    scale *= std::exp2(logWidth + (logHeight - logWidth) * match);
  }
  // A zero or broken scale would collapse every rect and divide by zero in layout.
  if (!(scale > 1e-6f) || !std::isfinite(scale)) return 1e-6f;
  return scale;
}

ScreenRect Canvas::screenRect() const {
  return Screen::of(engine()).rect();
}

glm::vec2 Canvas::size() const {
  return Screen::of(engine()).size() / pixelScale();
}

bool Canvas::isRoot() const {
  const SceneObject* parent = object().parent();
  return !parent || !parent->getComponentInParent<Canvas>();
}

}  // namespace rh
