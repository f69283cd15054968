#pragma once
// The graphics quality level of one engine: 0 "Low", 1 "Medium", 2 "High". The renderer draws
// by its detail (resolution, lights, draw distance, particles); options menus set it.

#include <array>
#include <string_view>

#include "platform/engine/engine_system.h"

namespace rh {

class Engine;

class QualitySettings {
 public:
  // What a level costs the renderer.
  struct Detail {
    float resolutionScale;  // of the world's picture (the UI is always drawn at full size)
    int pointLights;        // nearest point and spot lights that shade a camera's view
    float drawDistance;     // factor on every camera's far plane and layer cull distances
    float particles;        // share of each particle system's particles drawn
  };
  static constexpr std::array<Detail, 3> kDetail{{
      {0.5f, 1, 0.45f, 0.25f},
      {0.75f, 3, 0.7f, 0.5f},
      {1.0f, 8, 1.0f, 1.0f},
  }};

  static constexpr std::array<std::string_view, 3> kLevelNames{"Low", "Medium", "High"};
  static constexpr int kLowest = 0;
  static constexpr int kHighest = static_cast<int>(kLevelNames.size()) - 1;

  // The engine's settings, added at the highest level on first use.
  static QualitySettings& of(Engine& engine);

  int level() const { return level_; }
  // Out-of-range levels are clamped into 0..2, with a warning.
  void setLevel(int level);
  const Detail& detail() const { return kDetail[static_cast<size_t>(level_)]; }
  std::string_view levelName() const { return kLevelNames[static_cast<size_t>(level_)]; }
  static std::string_view nameOf(int level);  // "" for a level that does not exist
  // False (level unchanged, with a warning) for a name that is not a level.
  bool setLevelByName(std::string_view name);

 private:
  int level_ = kHighest;
};

}  // namespace rh
