#pragma once
// A game controller, whatever delivers it (the window's SDL game-controller events, input
// scripts, tests): its buttons and axes as they are now, and how they become the game's input.
// Vertical axes read up as positive; triggers read 0 (released) to 1.
//
// Once per frame, just before VirtualInput latches, a connected pad feeds:
//   - the left stick as "Horizontal" / "Vertical" (radial dead zone, rescaled beyond it);
//   - the right stick as look deltas ("Mouse X" / "Mouse Y"), `lookSensitivity` units a second
//     at full tilt, with its own dead zone;
//   - right trigger "Fire1", left trigger "Aim", A "Jump" and "Submit", B "Crouch" and
//     "Cancel", X "Reload", Y "NextWeapon", left shoulder "ThrowGrenade", right shoulder
//     "Melee", left stick click "Fire2" (sprint), right stick click "Use", Start "Pause" with
//     the Escape and back keys (as the keyboard's Escape), Back the back key and "Cancel";
//   - the d-pad moves a highlight between the buttons a pointer could press now (the topmost
//     dialog's; the first press picks the latest one drawn, on the topmost canvas), and A
//     presses the highlighted one.
// Anything it holds is let go when the pad is disconnected. The pad only writes the movement
// axes while its stick is (or was just) off centre, so it does not fight the keyboard.

#include <array>
#include <glm/glm.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/handle.h"

namespace rh {

class Engine;
class VirtualInput;

enum class PadButton {
  A,
  B,
  X,
  Y,
  Back,
  Start,
  LeftStick,
  RightStick,
  LeftShoulder,
  RightShoulder,
  DpadUp,
  DpadDown,
  DpadLeft,
  DpadRight,
  Count
};
enum class PadAxis { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };

class Gamepad {
 public:
  float lookSensitivity = 60.0f;  // look units per second (times the walker's degrees per unit)
  float moveDeadZone = 0.2f;
  float lookDeadZone = 0.15f;
  float triggerThreshold = 0.5f;

  void connect(std::string name);
  void disconnect();
  bool connected() const { return connected_; }
  const std::string& name() const { return name_; }

  void setButton(PadButton button, bool down);
  // Clamped to [-1, 1] (triggers to [0, 1]); NaN is ignored.
  void setAxis(PadAxis axis, float value);
  bool button(PadButton b) const { return buttons_[static_cast<size_t>(b)]; }
  float axis(PadAxis a) const { return axes_[static_cast<size_t>(a)]; }

  // "a", "dpadUp", "leftShoulder"...; "leftX", "rightTrigger"...
  static std::optional<PadButton> buttonFromName(std::string_view name);
  static std::optional<PadAxis> axisFromName(std::string_view name);
  // A stick's value with a radial dead zone: 0 inside it, rescaled to reach 1 at full tilt.
  static glm::vec2 applyDeadZone(glm::vec2 stick, float deadZone);

  // The highlighted button's object (null when none).
  SceneObject* highlighted() const { return highlighted_.get(); }

  // VirtualInput calls this once per frame, before latching.
  void feed(Engine& engine, VirtualInput& input);

  // One mapping of a pad button or trigger to the game's named buttons and keys.
  struct Control;

 private:
  void releaseHeld(VirtualInput& input);
  void press(VirtualInput& input, size_t control, bool down);
  void navigate(Engine& engine, glm::vec2 direction);
  bool activateHighlight(Engine& engine);
  void setHighlight(SceneObject* object);

  bool connected_ = false;
  std::string name_;
  std::array<bool, static_cast<size_t>(PadButton::Count)> buttons_{};
  std::array<float, static_cast<size_t>(PadAxis::Count)> axes_{};
  std::array<bool, 16> held_{};  // per mapped control: pressed into the game by us
  std::array<bool, 4> dpadHeld_{};
  bool aHeld_ = false;
  bool moving_ = false;
  ObjectRef highlighted_;
  glm::vec4 highlightedColour_{1.0f};
};

}  // namespace rh
