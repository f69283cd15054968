#pragma once
// The game's input as named buttons, named axes and keys, whatever feeds it: the host's
// keyboard, mouse and touches, on-screen touch controls, input scripts, or tests.
//
// Everything game code reads is latched once at the start of the frame (this system's
// onFrameBegin), so any code anywhere in the frame gets the same answers. Input fed during a
// frame is seen from the next frame on. Buttons and keys follow ButtonLatch: a press and
// release between two frames read as down on one frame and up on the next.
//
// Axes hold values in [-1, 1] until changed. "Mouse X", "Mouse Y" and "Mouse ScrollWheel" are
// deltas instead: what was added since the last frame, not clamped, back to 0 on the frame
// after. Any name can be used once something presses, sets or defines it; reading a name
// nothing has ever defined gives not held / 0 and one warning per name.

#include <array>
#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/engine_system.h"
#include "platform/input/button_latch.h"
#include "platform/input/gamepad.h"
#include "platform/input/key_code.h"

namespace rh {

class Engine;
class VirtualInput;

// What the player last used: on-screen controls only show while it is Touch.
enum class InputDevice { Touch, KeyboardMouse, Gamepad };

// Something that feeds input at the start of each frame, just before latching (input scripts).
class InputSource {
 public:
  virtual ~InputSource() = default;
  virtual void feedInput(Engine& engine, VirtualInput& input) = 0;
};

class VirtualInput : public EngineSystem {
 public:
  // The engine's input, installed on first use.
  static VirtualInput& of(Engine& engine);
  explicit VirtualInput(Engine& engine);

  // ---- Named buttons ----
  void defineButton(std::string_view name);
  void press(std::string_view name);
  void release(std::string_view name);
  bool getButton(std::string_view name) const;      // held this frame
  bool getButtonDown(std::string_view name) const;  // went down at the start of this frame
  bool getButtonUp(std::string_view name) const;    // went up at the start of this frame
  bool hasButton(std::string_view name) const;

  // ---- Named axes ----
  void defineAxis(std::string_view name);
  // Clamped to [-1, 1]; on a delta axis the value is added to this frame's delta. NaN is
  // refused with a warning.
  void setAxis(std::string_view name, float value);
  float getAxis(std::string_view name) const;
  bool hasAxis(std::string_view name) const;
  void addMouseDelta(glm::vec2 delta);

  // ---- Keys ----
  void pressKey(KeyCode key);
  void releaseKey(KeyCode key);
  bool getKey(KeyCode key) const;
  bool getKeyDown(KeyCode key) const;
  bool getKeyUp(KeyCode key) const;

  // Releases every button and key and zeroes every axis (focus lost, app paused).
  void releaseAll();

  // The kind of device the latest input came from (hosts and scripts report it; Touch until
  // anything says otherwise, as on a phone).
  void noteDevice(InputDevice device) { lastDevice_ = device; }
  InputDevice lastDevice() const { return lastDevice_; }

  // The game controller (one; the host connects and feeds it). Fed after the sources.
  Gamepad& gamepad() { return gamepad_; }
  const Gamepad& gamepad() const { return gamepad_; }

  // The screen's density in dots per inch.
  float screenDpi() const;

  // Sources are called in the order added; they must live as long as the engine (make them
  // engine systems).
  void addSource(InputSource& source);

  void onFrameBegin(Engine& engine) override;

 private:
  struct NamedButton {
    std::string name;
    ButtonLatch latch;
  };
  struct NamedAxis {
    std::string name;
    bool isDelta = false;
    float fed = 0.0f;    // as set (or summed, for deltas) since the last latch
    float value = 0.0f;  // latched
  };

  NamedButton* findButton(std::string_view name);
  const NamedButton* findButton(std::string_view name) const;
  NamedAxis* findAxis(std::string_view name);
  const NamedAxis* findAxis(std::string_view name) const;
  NamedAxis& axisFor(std::string_view name);
  const ButtonLatch* readButton(std::string_view name) const;
  void warnUnknown(std::vector<std::string>& warned, std::string_view kind,
                   std::string_view name) const;
  ButtonLatch* keyLatch(KeyCode key);
  const ButtonLatch* keyLatch(KeyCode key) const;

  Engine& engine_;
  std::vector<NamedButton> buttons_;
  std::vector<NamedAxis> axes_;
  std::array<ButtonLatch, kKeyCodeCount> keys_{};
  std::vector<InputSource*> sources_;
  InputDevice lastDevice_ = InputDevice::Touch;
  Gamepad gamepad_;
  mutable std::vector<std::string> warnedButtons_;
  mutable std::vector<std::string> warnedAxes_;
};

}  // namespace rh
