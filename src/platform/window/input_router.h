#pragma once
// Turns the window's SDL events into the game's input: keys and mouse buttons into
// VirtualInput (key codes, named buttons, the movement axes), mouse motion into "Mouse X" /
// "Mouse Y" while the mouse is captured, and the mouse and touches into UiPointer presses at
// screen positions (origin bottom-left, in drawable pixels).
//
// Capture: a left press that lands on no UI element captures the mouse (relative mode, the
// cursor hidden) so it steers the view; Escape, losing focus, or the game stopping time (a
// menu) lets it go again, so menus are clicked with a free cursor. Presses that land on UI do
// not count as "Fire1".
//
// Game controllers come through SDL's game-controller events (plugged in and out while the
// game runs) into VirtualInput's gamepad, which maps them to the same named inputs.

#include <SDL.h>

#include <array>
#include <cstdint>
#include <glm/glm.hpp>

namespace rh {

class Engine;

// Mouse motion in pixels times this is one unit of "Mouse X" / "Mouse Y".
inline constexpr float kMouseUnitsPerPixel = 0.1f;
inline constexpr int kMousePointerId = 0;

struct WindowGeometry {
  glm::ivec2 window{1};    // the units SDL's mouse events use
  glm::ivec2 drawable{1};  // pixels (the UI's screen)
};

enum class HostAction { None, ToggleInspector, ToggleFullscreen };

class InputRouter {
 public:
  explicit InputRouter(Engine& engine);
  ~InputRouter();
  InputRouter(const InputRouter&) = delete;
  InputRouter& operator=(const InputRouter&) = delete;

  // Feeds one event to the game. Returns what the host itself has to do for it.
  HostAction handle(const SDL_Event& event, const WindowGeometry& geometry);

  // Whether a press on the world may capture the mouse now (the host clears this while its
  // inspector is open).
  void setCaptureAllowed(bool allowed);
  bool mouseCaptured() const { return captured_; }
  void releaseCapture();
  // Lets go of the game controller (before the host stops SDL's controller support).
  void closeController();
  // Releases everything held (focus lost).
  void releaseAll();
  // Once per frame: lets the mouse go when the game has stopped time.
  void update();

  // A window position (top-left origin, window units) as a screen position.
  static glm::vec2 toScreen(glm::vec2 windowPoint, const WindowGeometry& geometry);

 private:
  void key(SDL_Scancode scancode, bool down);
  void mouseButton(const SDL_MouseButtonEvent& e, bool down, const WindowGeometry& g);
  void finger(const SDL_TouchFingerEvent& e, Uint32 type, const WindowGeometry& g);
  void updateAxes();
  // Game controllers: the first one plugged in drives the game's gamepad; when it goes, the
  // next one still plugged in takes over.
  void controllerAdded(int deviceIndex);
  void controllerRemoved(SDL_JoystickID instance);
  void controllerButton(const SDL_ControllerButtonEvent& e, bool down);
  void controllerAxis(const SDL_ControllerAxisEvent& e);
  int fingerSlot(SDL_FingerID id, bool claim);

  Engine& engine_;
  bool captureAllowed_ = true;
  bool captured_ = false;
  bool leftOnUi_ = false;  // the current left press started on a UI element
  glm::vec2 lastMouse_{0.0f};
  // Held movement keys: left, right, down, up.
  std::array<bool, 4> movement_{};
  std::array<SDL_FingerID, 10> fingers_{};
  std::array<bool, 10> fingerUsed_{};
  SDL_GameController* controller_ = nullptr;
  SDL_JoystickID controllerId_ = -1;
};

}  // namespace rh
