/*
 * Translates one SDL scancode at a time through three independent lookups: key code, named buttons
 * and movement axis. They share no state, and one key may answer in more than one of them: W has a
 * key code and pushes "Vertical", while Space has a key code and holds "Jump". Keys without an
 * entry give KeyCode::None, an empty list or an empty axis.
 */
#include "platform/window/sdl_keys.h"

namespace rh {

KeyCode keyCodeForScancode(SDL_Scancode s) {
  // Offsets carry over between the two enums, so KeyCode must keep A to Z consecutive and in
  // order: SDL_SCANCODE_C is 2 past A and gives KeyCode::A + 2. The digit and function key ranges
  // rely on the same.
  if (s >= SDL_SCANCODE_A && s <= SDL_SCANCODE_Z) {
    return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (s - SDL_SCANCODE_A));
  }
  // SDL orders the digit row 1..9 then 0.
  if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_9) {
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha1) + (s - SDL_SCANCODE_1));
  }
  if (s >= SDL_SCANCODE_F1 && s <= SDL_SCANCODE_F12) {
    return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (s - SDL_SCANCODE_F1));
  }
  switch (s) {
    case SDL_SCANCODE_0:
      return KeyCode::Alpha0;
    // The keypad's Enter is folded into Return, so callers cannot tell the two apart.
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
      return KeyCode::Return;
    case SDL_SCANCODE_ESCAPE:
      return KeyCode::Escape;
    case SDL_SCANCODE_AC_BACK:
      return KeyCode::Back;
    case SDL_SCANCODE_SPACE:
      return KeyCode::Space;
    case SDL_SCANCODE_TAB:
      return KeyCode::Tab;
    case SDL_SCANCODE_BACKSPACE:
      return KeyCode::Backspace;
    case SDL_SCANCODE_DELETE:
      return KeyCode::Delete;
    case SDL_SCANCODE_LSHIFT:
      return KeyCode::LeftShift;
    case SDL_SCANCODE_RSHIFT:
      return KeyCode::RightShift;
    case SDL_SCANCODE_LCTRL:
      return KeyCode::LeftControl;
    case SDL_SCANCODE_RCTRL:
      return KeyCode::RightControl;
    case SDL_SCANCODE_LALT:
      return KeyCode::LeftAlt;
    case SDL_SCANCODE_RALT:
      return KeyCode::RightAlt;
    case SDL_SCANCODE_UP:
      return KeyCode::UpArrow;
    case SDL_SCANCODE_DOWN:
      return KeyCode::DownArrow;
    case SDL_SCANCODE_LEFT:
      return KeyCode::LeftArrow;
    case SDL_SCANCODE_RIGHT:
      return KeyCode::RightArrow;
    default:
      return KeyCode::None;
  }
}

KeyButtons buttonsForScancode(SDL_Scancode s) {
  switch (s) {
    case SDL_SCANCODE_SPACE:
      return {{"Jump"}, 1};
    case SDL_SCANCODE_C:
      return {{"Crouch"}, 1};
    case SDL_SCANCODE_R:
      return {{"Reload"}, 1};
    case SDL_SCANCODE_G:
      return {{"ThrowGrenade"}, 1};
    case SDL_SCANCODE_V:
      return {{"Melee"}, 1};
    case SDL_SCANCODE_E:
      return {{"Use"}, 1};
    case SDL_SCANCODE_LSHIFT:
    case SDL_SCANCODE_RSHIFT:
      return {{"Fire2"}, 1};  // sprint
    case SDL_SCANCODE_ESCAPE:
    case SDL_SCANCODE_AC_BACK:
      // The count must match the names filled in; the array has room for three.
      return {{"Pause", "Cancel"}, 2};
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
      return {{"Submit"}, 1};
    default:
      return {};
  }
}

KeyAxis axisForScancode(SDL_Scancode s) {
  switch (s) {
    case SDL_SCANCODE_W:
    case SDL_SCANCODE_UP:
      // Opposite keys carry opposite signs on the same axis, and an arrow key gives the same
      // result as its letter.
      return {"Vertical", 1.0f};
    case SDL_SCANCODE_S:
    case SDL_SCANCODE_DOWN:
      return {"Vertical", -1.0f};
    case SDL_SCANCODE_D:
    case SDL_SCANCODE_RIGHT:
      return {"Horizontal", 1.0f};
    case SDL_SCANCODE_A:
    case SDL_SCANCODE_LEFT:
      return {"Horizontal", -1.0f};
    default:
      return {};
  }
}

}  // namespace rh
