#pragma once
// The house's record of one lockable door: which door, whether it is locked, and the key object
// that unlocks it.

#include <array>
#include <cstddef>

#include "platform/engine/fields.h"
#include "platform/engine/handle.h"

namespace rh {

// The house's door kinds; the numbers are the ones scene data and logs use.
enum class DoorType {
  Main = 0,
  Back = 1,
  Room1 = 2,
  Room2 = 3,
  Room3 = 4,
  Bathroom = 5,
  GlassDoor1 = 6,
  GlassDoor2 = 7,
  GarageDoor = 8,
};

template <>
struct EnumNames<DoorType> {
  static constexpr std::array names{"Main",     "Back",       "Room1",      "Room2",     "Room3",
                                    "Bathroom", "GlassDoor1", "GlassDoor2", "GarageDoor"};
};

inline const char* doorTypeName(DoorType type) {
  const auto i = static_cast<size_t>(type);
  return i < EnumNames<DoorType>::names.size() ? EnumNames<DoorType>::names[i] : "Unknown";
}

struct DoorStateChecker {
  DoorType doorType = DoorType::Main;
  bool doorState = false;  // true while the door is locked
  ObjectRef doorKey;       // the key object that unlocks it

  DoorStateChecker() = default;
  DoorStateChecker(DoorType type, bool state, ObjectRef key)
      : doorType(type), doorState(state), doorKey(key) {}
};

}  // namespace rh
