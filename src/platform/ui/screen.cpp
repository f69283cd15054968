/*
 * Holds the engine's screen size and density; a refused value leaves the previous one in place.
 */
#include "platform/ui/screen.h"

#include <cmath>
#include <memory>
#include <string>

#include "platform/engine/engine.h"
#include "platform/log/log.h"

namespace rh {

Screen& Screen::of(Engine& engine) {
  return engine.service<Screen>();
}

bool Screen::setSize(int width, int height) {
  if (width < 1 || height < 1) {
    Log::warning("Screen size " + std::to_string(width) + "x" + std::to_string(height) +
                 " refused: both sides must be at least one pixel");
    return false;
  }
  width_ = width;
  height_ = height;
  return true;
}

bool Screen::setDpi(float dpi) {
  // Testing !(dpi > 0) rather than dpi <= 0 also refuses NaN, which fails both comparisons;
  // isfinite() then stops infinity.
  if (!(dpi > 0.0f) || !std::isfinite(dpi)) {
    Log::warning("Screen density refused: it must be a positive number of dots per inch");
    return false;
  }
  dpi_ = dpi;
  return true;
}

}  // namespace rh
