#pragma once
// Names of the analytics events of a level's end. Numbers up to 9 get a leading 0
// ("Level_Complete_01", "LevelFail_00"); larger ones are written as they are ("LevelFail_12").

#include <string>
#include <string_view>

namespace game {

inline std::string numberedLevelEvent(std::string_view prefix, int number) {
  std::string name(prefix);
  if (number <= 9) name += '0';
  name += std::to_string(number);
  return name;
}

// `levelNumber` counts from 1: the level just completed is the new current level's index.
inline std::string levelCompleteEvent(int levelNumber) {
  return numberedLevelEvent("Level_Complete_", levelNumber);
}

// `levelIndex` counts from 0: the current level's index.
inline std::string levelFailedEvent(int levelIndex) {
  return numberedLevelEvent("LevelFail_", levelIndex);
}

}  // namespace game
