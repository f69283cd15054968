#pragma once
// Keyboard bindings of the desktop host: physical keys (SDL scancodes, so the movement keys sit
// under the same fingers on any layout) to the game's key codes and named buttons.

#include <SDL.h>

#include <string_view>

#include "platform/input/key_code.h"

namespace rh {

// The key code of a physical key; KeyCode::None for keys the game has no code for.
KeyCode keyCodeForScancode(SDL_Scancode scancode);

// The named buttons a key holds down while pressed (none: an empty list).
struct KeyButtons {
  std::string_view names[3];
  int count = 0;
};
KeyButtons buttonsForScancode(SDL_Scancode scancode);

// The movement axis a key pushes: "Horizontal" or "Vertical" and the direction (+1 / -1);
// an empty axis for any other key.
struct KeyAxis {
  std::string_view axis;
  float direction = 0.0f;
};
KeyAxis axisForScancode(SDL_Scancode scancode);

}  // namespace rh
