/*
 * Holds the player's field of view and applies it to each main camera's own angle as a ratio of
 * half-angle tangents.
 */
#include "platform/media/view_settings.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.h"

namespace rh {

ViewSettings& ViewSettings::of(Engine& engine) {
  return engine.service<ViewSettings>();
}

void ViewSettings::setFieldOfView(float degrees) {
  // Zero, negative and non-finite input all store 0, which leaves cameras unchanged.
  fieldOfView_ = !std::isfinite(degrees) || degrees <= 0.0f
                     ? 0.0f
                     : std::clamp(degrees, kMinFieldOfView, kMaxFieldOfView);
}

float ViewSettings::mainCameraFieldOfView(float degrees) const {
  if (fieldOfView_ <= 0.0f || fieldOfView_ == kDesignFieldOfView) return degrees;
  constexpr float kHalf = 0.5f;
  auto tanHalf = [](float d) { return std::tan(d * kHalf * 3.14159265f / 180.0f); };
  // A player's 90 gives tan(45) / tan(30), about 1.73, so a 40 degree camera widens to about 64.
  const float factor = tanHalf(fieldOfView_) / tanHalf(kDesignFieldOfView);
  const float wider = 2.0f * std::atan(tanHalf(std::clamp(degrees, 1e-2f, 179.0f)) * factor);
  return std::clamp(wider * 180.0f / 3.14159265f, 1e-2f, 179.0f);
}

}  // namespace rh
