#pragma once
// The graphics quality level of one engine: 0 "Low", 1 "Medium", 2 "High". A renderer reads it
// to pick shadow, texture and effect detail; options menus set it.

#include <array>
#include <string_view>

#include "platform/engine/engine_system.h"

namespace rh {

class Engine;

class QualitySettings {
 public:
  static constexpr std::array<std::string_view, 3> kLevelNames{"Low", "Medium", "High"};
  static constexpr int kLowest = 0;
  static constexpr int kHighest = static_cast<int>(kLevelNames.size()) - 1;

  // The engine's settings, added at the highest level on first use.
  static QualitySettings& of(Engine& engine);

  int level() const { return level_; }
  // Out-of-range levels are clamped into 0..2, with a warning.
  void setLevel(int level);
  std::string_view levelName() const { return kLevelNames[static_cast<size_t>(level_)]; }
  static std::string_view nameOf(int level);  // "" for a level that does not exist
  // False (level unchanged, with a warning) for a name that is not a level.
  bool setLevelByName(std::string_view name);

 private:
  int level_ = kHighest;
};

}  // namespace rh
