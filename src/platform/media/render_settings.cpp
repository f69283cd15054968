/*
 * Works out fog and ambient light from the environment's values, which a scene's component copies
 * into the engine's settings when enabled.
 */
#include "platform/media/render_settings.h"

#include <algorithm>

#include "platform/engine/engine.h"

namespace rh {

float RenderEnvironment::fogVisibility(float distance) const {
  if (!fog) return 1.0f;
  // With no room between start and end the division below could be by zero, so fog becomes a hard
  // step at the start.
  if (fogEndDistance <= fogStartDistance) return distance < fogStartDistance ? 1.0f : 0.0f;
  return std::clamp((fogEndDistance - distance) / (fogEndDistance - fogStartDistance), 0.0f, 1.0f);
}

glm::vec4 RenderEnvironment::ambientFor(const glm::vec3& normal) const {
  const float len = glm::length(normal);
  // A zero-length normal counts as horizontal and gets the equator colour.
  const float up = len > 0.0f ? std::clamp(normal.y / len, -1.0f, 1.0f) : 0.0f;
  return up >= 0.0f ? glm::mix(ambientEquatorColor, ambientSkyColor, up)
                    : glm::mix(ambientEquatorColor, ambientGroundColor, -up);
}

RenderSettings& RenderSettings::of(Engine& engine) {
  return engine.service<RenderSettings>();
}

void SceneRenderSettings::onEnabled() {
  // The casts limit the copy to the RenderEnvironment part; the skybox material is shared, not
  // duplicated.
  static_cast<RenderEnvironment&>(RenderSettings::of(engine())) =
      static_cast<const RenderEnvironment&>(*this);
}

}  // namespace rh
