/*
 * Keeps one engine's detail level and the player's resolution scale, and turns both into the scale
 * the world is drawn at. Both setters store only usable values, so the table lookups and
 * worldScale() need no checks of their own.
 */
#include "platform/media/quality_settings.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/engine/engine.h"
#include "platform/log/log.h"

namespace rh {

QualitySettings& QualitySettings::of(Engine& engine) {
  return engine.service<QualitySettings>();
}

void QualitySettings::setLevel(int level) {
  const int clamped = std::clamp(level, kLowest, kHighest);
  if (clamped != level) {
    Log::warning("Quality level " + std::to_string(level) + " does not exist; using " +
                 std::to_string(clamped) + " (" +
                 std::string(kLevelNames[static_cast<size_t>(clamped)]) + ")");
  }
  level_ = clamped;
}

std::string_view QualitySettings::nameOf(int level) {
  if (level < kLowest || level > kHighest) return {};
  return kLevelNames[static_cast<size_t>(level)];
}

// The match is exact, including case: "High" selects level 2, while "high" leaves the level alone.
bool QualitySettings::setLevelByName(std::string_view name) {
  for (int i = kLowest; i <= kHighest; ++i) {
    if (kLevelNames[static_cast<size_t>(i)] == name) {
      level_ = i;
      return true;
    }
  }
  Log::warning("No quality level named \"" + std::string(name) + "\"");
  return false;
}

void QualitySettings::setResolutionScale(float scale) {
  // Zero means automatic, so a tiny positive scale such as 0.1 is raised to 0.25 rather than
  // falling to 0.
  resolutionScale_ =
      std::isfinite(scale) && scale > 0.0f ? std::clamp(scale, kMinResolutionScale, 1.0f) : 0.0f;
}

float QualitySettings::worldScale(bool softwareRenderer) const {
  if (resolutionScale_ > 0.0f) return resolutionScale_;
  const float own = detail().resolutionScale;
  // On a software renderer Medium gives 0.75 * 0.5 = 0.375, and Low lands exactly on the 0.25
  // floor.
  return softwareRenderer ? std::max(own * kSoftwareRendererScale, kMinResolutionScale) : own;
}

}  // namespace rh
