/*
 * Converts between key codes and their names through one table indexed by the enum's numeric
 * value. Both directions cast between index and code, so the table must list the names in exactly
 * the enum's order.
 */
#include "platform/input/key_code.h"

#include <array>

namespace rh {
namespace {

// clang-format off
constexpr std::array<std::string_view, kKeyCodeCount> kNames{
    "None",
    "Return", "Escape", "Back", "Space", "Tab", "Backspace", "Delete",
    "LeftShift", "RightShift", "LeftControl", "RightControl", "LeftAlt", "RightAlt",
    "UpArrow", "DownArrow", "LeftArrow", "RightArrow",
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
    "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z",
    "Alpha0", "Alpha1", "Alpha2", "Alpha3", "Alpha4", "Alpha5", "Alpha6", "Alpha7", "Alpha8",
    "Alpha9",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
    "Mouse0", "Mouse1", "Mouse2",
};
// clang-format on

// Every name filled in, and in the enum's order at a few checkpoints.
static_assert(!kNames.back().empty(), "a key code has no name");
// A name added or dropped midway shifts the ones after it, which these checks catch at compile
// time. Two names swapped between checkpoints would still compile.
static_assert(kNames[static_cast<size_t>(KeyCode::Return)] == "Return");
static_assert(kNames[static_cast<size_t>(KeyCode::A)] == "A");
static_assert(kNames[static_cast<size_t>(KeyCode::Alpha0)] == "Alpha0");
static_assert(kNames[static_cast<size_t>(KeyCode::F1)] == "F1");
static_assert(kNames[static_cast<size_t>(KeyCode::Mouse2)] == "Mouse2");

}  // namespace

std::optional<KeyCode> keyCodeFromName(std::string_view name) {
  // Starts at 1 so that "None" is not accepted as a key. Matching is exact, so "return" finds
  // nothing.
  for (size_t i = 1; i < kNames.size(); ++i) {
    if (kNames[i] == name) return static_cast<KeyCode>(i);
  }
  return std::nullopt;
}

std::string_view keyCodeName(KeyCode key) {
  const auto i = static_cast<size_t>(key);
  // Codes past the table, Count included, read as "None".
  return i < kNames.size() ? kNames[i] : std::string_view("None");
}

}  // namespace rh
