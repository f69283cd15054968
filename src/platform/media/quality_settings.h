#pragma once
// The graphics quality level of one engine: 0 "Low", 1 "Medium", 2 "High". The renderer draws
// by its detail (resolution, lights, draw distance, particles, shading) and the player's
// resolution scale; options menus set them.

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
    // Lit at the corners and blended across rather than at every pixel: always, or only on a
    // software renderer (where per-pixel light is the dearest part of a frame; a GPU keeps it).
    bool perVertexLighting;
    bool perVertexLightingOnSoftware;
  };
  static constexpr std::array<Detail, 3> kDetail{{
      {0.5f, 1, 0.45f, 0.25f, true, true},
      {0.75f, 3, 0.7f, 0.5f, false, true},
      {1.0f, 8, 1.0f, 1.0f, false, false},
  }};
  // A software renderer pays for every pixel on the processor: with the resolution scale left
  // automatic, it draws the world at this share of the level's own scale.
  static constexpr float kSoftwareRendererScale = 0.5f;
  static constexpr float kMinResolutionScale = 0.25f;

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

  // The player's resolution scale of the world: 0 automatic, else 0.25..1 (clamped; a value
  // that is not a number is automatic).
  float resolutionScale() const { return resolutionScale_; }
  void setResolutionScale(float scale);
  // The scale the world is drawn at: the player's, or when automatic the level's own
  // (times kSoftwareRendererScale on a software renderer).
  float worldScale(bool softwareRenderer) const;

 private:
  int level_ = kHighest;
  float resolutionScale_ = 0.0f;
};

}  // namespace rh
