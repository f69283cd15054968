#pragma once
// Building per-item store keys and updating stored counters.

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace game {

// prefix + decimal number + suffix, with no separator and no zero-filling: ("Level", 12,
// "Stars") gives "Level12Stars". Stored data depends on this exact form.
inline std::string numberedKey(std::string_view prefix, int number, std::string_view suffix = {}) {
  std::string key(prefix);
  key += std::to_string(number);
  key += suffix;
  return key;
}

// a + b held inside the int range; `clamped` tells whether the true sum did not fit.
inline std::int32_t saturatingAdd(std::int32_t a, std::int32_t b, bool& clamped) {
  const std::int64_t sum = static_cast<std::int64_t>(a) + b;
  constexpr std::int64_t lo = std::numeric_limits<std::int32_t>::min();
  constexpr std::int64_t hi = std::numeric_limits<std::int32_t>::max();
  clamped = sum < lo || sum > hi;
  return static_cast<std::int32_t>(sum < lo ? lo : (sum > hi ? hi : sum));
}

}  // namespace game
