#pragma once
// Keys and mouse buttons by code, for the keyboard queries of VirtualInput. Names (for input
// scripts and key bindings) are the enumerator names: "Return", "Escape", "Back", "W", "F11",
// "Mouse0"... Back is the device's back key.

#include <cstdint>
#include <optional>
#include <string_view>

namespace rh {

// clang-format off
enum class KeyCode : uint16_t {
  None,
  Return, Escape, Back, Space, Tab, Backspace, Delete,
  LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
  UpArrow, DownArrow, LeftArrow, RightArrow,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Mouse0, Mouse1, Mouse2,
  Count  // not a key: the number of codes
};
// clang-format on

inline constexpr size_t kKeyCodeCount = static_cast<size_t>(KeyCode::Count);

// "Return" -> KeyCode::Return; nullopt for an unknown name (and for "None" and "Count").
std::optional<KeyCode> keyCodeFromName(std::string_view name);
std::string_view keyCodeName(KeyCode key);

}  // namespace rh
