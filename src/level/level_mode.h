#pragma once
// How a level's clock runs.

#include <array>
#include <cstdint>

#include "platform/engine/fields.h"

namespace game {

// TimeTrial: the clock counts down from the level time and the level is lost at 0.
// FreeTime: the clock counts up from 0 with no limit.
enum class LevelMode : std::int32_t { TimeTrial = 0, FreeTime = 1 };

}  // namespace game

template <>
struct rh::EnumNames<game::LevelMode> {
  static constexpr std::array names{"TimeTrial", "FreeTime"};
};
