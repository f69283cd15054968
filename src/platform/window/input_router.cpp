/*
 * Translates SDL events into named inputs, key codes and UI pointer events for the engine. The
 * host passes each event to handle(), which dispatches by type and returns an action when the host
 * itself must react; update() runs once per frame beside it. The capture flag decides where the
 * mouse goes: free motion moves the UI pointer, captured motion becomes view deltas. Held movement
 * keys, finger slots and the open controller are remembered between events, and releaseAll()
 * clears the first two. The engine must outlive the router, whose destructor still disconnects the
 * gamepad.
 */
#include "platform/window/input_router.h"

#include <optional>

#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/input/touch_control.h"
#include "platform/input/virtual_input.h"
#include "platform/ui/ui_pointer.h"
#include "platform/window/sdl_keys.h"

namespace rh {
namespace {

// On-screen touch controls are for fingers: the look pad covers half the screen invisibly,
// and a mouse press there means the world behind it.
bool onTouchControl(const SceneObject* hit) {
  return hit && hit->getComponentInParent<TouchControl>();
}

}  // namespace

InputRouter::InputRouter(Engine& engine) : engine_(engine) {
  VirtualInput::of(engine);  // installs the pointer service too
}

InputRouter::~InputRouter() {
  closeController();
}

// Closes the handle while SDL's controller support is still running. Calling it again does
// nothing, so the host may call it early and the destructor can follow.
void InputRouter::closeController() {
  if (!controller_) return;
  SDL_GameControllerClose(controller_);
  controller_ = nullptr;
  controllerId_ = -1;
  VirtualInput::of(engine_).gamepad().disconnect();
}

// Takes a device index, not an instance id. While one controller is open, further ones are ignored
// here and are found again by the scan in controllerRemoved().
void InputRouter::controllerAdded(int deviceIndex) {
  if (controller_ || !SDL_IsGameController(deviceIndex)) return;
  SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
  if (!c) return;
  controller_ = c;
  // Later events carry the instance id, which stays with the device while indices shift as others
  // come and go.
  controllerId_ = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
  const char* name = SDL_GameControllerName(c);
  // SDL may have no name for the device and return null, which cannot become a string.
  VirtualInput::of(engine_).gamepad().connect(name ? name : "game controller");
}

void InputRouter::controllerRemoved(SDL_JoystickID instance) {
  if (!controller_ || instance != controllerId_) return;
  SDL_GameControllerClose(controller_);
  controller_ = nullptr;
  controllerId_ = -1;
  // The old pad is disconnected before the scan, so that a replacement opened below stays
  // connected.
  VirtualInput::of(engine_).gamepad().disconnect();
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    controllerAdded(i);
    if (controller_) break;
  }
}

// Buttons without a counterpart in the switch leave the optional empty and are dropped.
void InputRouter::controllerButton(const SDL_ControllerButtonEvent& e, bool down) {
  if (e.which != controllerId_) return;
  std::optional<PadButton> b;
  switch (e.button) {
    case SDL_CONTROLLER_BUTTON_A:
      b = PadButton::A;
      break;
    case SDL_CONTROLLER_BUTTON_B:
      b = PadButton::B;
      break;
    case SDL_CONTROLLER_BUTTON_X:
      b = PadButton::X;
      break;
    case SDL_CONTROLLER_BUTTON_Y:
      b = PadButton::Y;
      break;
    case SDL_CONTROLLER_BUTTON_BACK:
      b = PadButton::Back;
      break;
    case SDL_CONTROLLER_BUTTON_START:
      b = PadButton::Start;
      break;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK:
      b = PadButton::LeftStick;
      break;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
      b = PadButton::RightStick;
      break;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
      b = PadButton::LeftShoulder;
      break;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
      b = PadButton::RightShoulder;
      break;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      b = PadButton::DpadUp;
      break;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      b = PadButton::DpadDown;
      break;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      b = PadButton::DpadLeft;
      break;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      b = PadButton::DpadRight;
      break;
    default:
      break;
  }
  if (b) VirtualInput::of(engine_).gamepad().setButton(*b, down);
}

void InputRouter::controllerAxis(const SDL_ControllerAxisEvent& e) {
  if (e.which != controllerId_) return;
  // Scales SDL's 16-bit range to about -1 to 1: a half-pushed stick at 16384 gives 0.5. No dead
  // zone is applied here.
  const float value = static_cast<float>(e.value) / 32767.0f;
  Gamepad& pad = VirtualInput::of(engine_).gamepad();
  // SDL's sticks read down as positive; the game's read up.
  switch (e.axis) {
    case SDL_CONTROLLER_AXIS_LEFTX:
      pad.setAxis(PadAxis::LeftX, value);
      break;
    case SDL_CONTROLLER_AXIS_LEFTY:
      pad.setAxis(PadAxis::LeftY, -value);
      break;
    case SDL_CONTROLLER_AXIS_RIGHTX:
      pad.setAxis(PadAxis::RightX, value);
      break;
    case SDL_CONTROLLER_AXIS_RIGHTY:
      pad.setAxis(PadAxis::RightY, -value);
      break;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
      pad.setAxis(PadAxis::LeftTrigger, value);
      break;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
      pad.setAxis(PadAxis::RightTrigger, value);
      break;
    default:
      break;
  }
}

// With a 1280 x 720 window and a 2560 x 1440 drawable the scale is 2, so window point (0, 0)
// becomes (1, 1439), near the top of a screen whose origin is at the bottom. The window size must
// not be zero, since it is the divisor.
glm::vec2 InputRouter::toScreen(glm::vec2 p, const WindowGeometry& g) {
  const glm::vec2 scale = glm::vec2(g.drawable) / glm::vec2(g.window);
  // The centre of the pixel, measured from the bottom.
  return {(p.x + 0.5f) * scale.x, static_cast<float>(g.drawable.y) - (p.y + 0.5f) * scale.y};
}

void InputRouter::setCaptureAllowed(bool allowed) {
  captureAllowed_ = allowed;
  if (!allowed) releaseCapture();
}

// Only the flag changes here; the host learns of it through mouseCaptured().
void InputRouter::releaseCapture() {
  captured_ = false;
}

// Used on lost focus, when the matching release events may go to another window. A finger still on
// the glass loses its slot, so its later motion is ignored until it touches down anew.
void InputRouter::releaseAll() {
  VirtualInput::of(engine_).releaseAll();
  UiPointer::of(engine_).cancelAll();
  movement_.fill(false);
  fingerUsed_.fill(false);
  leftOnUi_ = false;
  releaseCapture();
}

void InputRouter::update() {
  // Time can stop without an input event, for example from a script opening a menu, so this is
  // polled rather than handled in an event.
  if (captured_ && engine_.timeScale() <= 0.0f) releaseCapture();
}

// Computes both axes from the held keys, so opposite keys cancel: left and right together give 1 -
// 1 = 0, and letting go of left then gives 1.
void InputRouter::updateAxes() {
  VirtualInput& input = VirtualInput::of(engine_);
  input.setAxis("Horizontal", (movement_[1] ? 1.0f : 0.0f) - (movement_[0] ? 1.0f : 0.0f));
  input.setAxis("Vertical", (movement_[3] ? 1.0f : 0.0f) - (movement_[2] ? 1.0f : 0.0f));
}

void InputRouter::key(SDL_Scancode scancode, bool down) {
  VirtualInput& input = VirtualInput::of(engine_);
  input.noteDevice(InputDevice::KeyboardMouse);
  const KeyCode code = keyCodeForScancode(scancode);
  auto setKey = [&](KeyCode k) { down ? input.pressKey(k) : input.releaseKey(k); };
  // A key without a code may still drive named buttons or an axis, so the lookups below run
  // regardless.
  if (code != KeyCode::None) setKey(code);
  // Escape is the desktop's back key.
  if (scancode == SDL_SCANCODE_ESCAPE) setKey(KeyCode::Back);
  const KeyButtons buttons = buttonsForScancode(scancode);
  for (int i = 0; i < buttons.count; ++i) {
    down ? input.press(buttons.names[i]) : input.release(buttons.names[i]);
  }
  const KeyAxis axis = axisForScancode(scancode);
  if (!axis.axis.empty()) {
    // Slots are left 0, right 1, down 2, up 3. An upward key on the vertical axis gives 2 + 1 = 3.
    const size_t slot = (axis.axis == "Horizontal" ? 0 : 2) + (axis.direction > 0 ? 1 : 0);
    movement_[slot] = down;
    updateAxes();
  }
  // The key reaches the game first; the mouse is then let go even if the game does not pause.
  if (down && scancode == SDL_SCANCODE_ESCAPE) releaseCapture();
}

void InputRouter::mouseButton(const SDL_MouseButtonEvent& e, bool down, const WindowGeometry& g) {
  VirtualInput& input = VirtualInput::of(engine_);
  UiPointer& pointer = UiPointer::of(engine_);
  const glm::vec2 at = toScreen({static_cast<float>(e.x), static_cast<float>(e.y)}, g);
  // During capture the position stays where the press happened, so a later pointer release is
  // reported at that point and not at a meaningless one.
  if (!captured_) lastMouse_ = at;
  input.noteDevice(InputDevice::KeyboardMouse);
  switch (e.button) {
    case SDL_BUTTON_LEFT:
      if (down) {
        input.pressKey(KeyCode::Mouse0);
        // A captured cursor is hidden, so whatever UI lies under its old position must not be hit.
        const SceneObject* hit = captured_ ? nullptr : pointer.objectAt(lastMouse_);
        const bool touchControl = onTouchControl(hit);
        leftOnUi_ = hit && !touchControl;
        // A press on empty world is still sent to the UI pointer, while one on a touch control is
        // withheld and treated as a press on the world.
        if (!captured_ && !touchControl) pointer.pointerDown(lastMouse_, kMousePointerId);
        if (!leftOnUi_) {
          input.press("Fire1");
          // With time stopped the press still fires but does not capture, as update() would let go
          // again at once.
          if (captureAllowed_ && engine_.timeScale() > 0.0f) captured_ = true;
        }
      } else {
        input.releaseKey(KeyCode::Mouse0);
        // Released without asking where the press began, so dragging onto UI before letting go
        // cannot leave the button held.
        input.release("Fire1");
        // Presses made during capture or on a touch control sent no pointerDown, so there may be
        // no mouse pointer to lift.
        if (pointer.pointer(kMousePointerId)) pointer.pointerUp(lastMouse_, kMousePointerId);
        leftOnUi_ = false;
      }
      break;
    case SDL_BUTTON_RIGHT:
      down ? input.pressKey(KeyCode::Mouse1) : input.releaseKey(KeyCode::Mouse1);
      down ? input.press("Aim") : input.release("Aim");
      break;
    case SDL_BUTTON_MIDDLE:
      down ? input.pressKey(KeyCode::Mouse2) : input.releaseKey(KeyCode::Mouse2);
      break;
    default:
      break;
  }
}

// Maps SDL's arbitrary finger ids to small stable slots. Only a touch-down claims one; an eleventh
// finger finds none and gets -1, as do its later motion and release.
int InputRouter::fingerSlot(SDL_FingerID id, bool claim) {
  for (size_t i = 0; i < fingers_.size(); ++i) {
    if (fingerUsed_[i] && fingers_[i] == id) return static_cast<int>(i);
  }
  if (!claim) return -1;
  for (size_t i = 0; i < fingers_.size(); ++i) {
    if (!fingerUsed_[i]) {
      fingerUsed_[i] = true;
      fingers_[i] = id;
      return static_cast<int>(i);
    }
  }
  return -1;
}

void InputRouter::finger(const SDL_TouchFingerEvent& e, Uint32 type, const WindowGeometry& g) {
  // Touch positions are fractions of the window, from the top-left.
  const glm::vec2 at(e.x * static_cast<float>(g.drawable.x),
                     (1.0f - e.y) * static_cast<float>(g.drawable.y));
  const int slot = fingerSlot(e.fingerId, type == SDL_FINGERDOWN);
  if (slot < 0) return;
  // Touch ids follow the mouse's, so the two never collide.
  const int id = kMousePointerId + 1 + slot;
  VirtualInput::of(engine_).noteDevice(InputDevice::Touch);
  UiPointer& pointer = UiPointer::of(engine_);
  if (type == SDL_FINGERDOWN) {
    pointer.pointerDown(at, id);
  } else if (type == SDL_FINGERMOTION) {
    pointer.pointerMove(at, id);
  } else {
    pointer.pointerUp(at, id);
    // The slot is freed after pointerUp, since a new finger may then reuse the same pointer id.
    fingerUsed_[static_cast<size_t>(slot)] = false;
  }
}

HostAction InputRouter::handle(const SDL_Event& e, const WindowGeometry& g) {
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const bool down = e.type == SDL_KEYDOWN;
      // Auto-repeat is dropped before anything else, so a held key presses once and a held F1 or
      // F11 toggles once.
      if (down && e.key.repeat) return HostAction::None;
      key(e.key.keysym.scancode, down);
      if (down && e.key.keysym.scancode == SDL_SCANCODE_F1) return HostAction::ToggleInspector;
      if (down && e.key.keysym.scancode == SDL_SCANCODE_F11) return HostAction::ToggleFullscreen;
      return HostAction::None;
    }
    case SDL_MOUSEMOTION: {
      // SDL also synthesizes mouse events from touches. They are skipped here and for buttons, or
      // each finger would act twice and could capture the mouse.
      if (e.motion.which == SDL_TOUCH_MOUSEID) return HostAction::None;
      if (captured_) {
        // SDL's y grows downward, so it is negated: moving 12 right and 5 up (yrel = -5) adds
        // (1.2, 0.5).
        VirtualInput::of(engine_).addMouseDelta(
            glm::vec2(static_cast<float>(e.motion.xrel), -static_cast<float>(e.motion.yrel)) *
            kMouseUnitsPerPixel);
      } else {
        lastMouse_ = toScreen({static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)}, g);
        UiPointer::of(engine_).pointerMove(lastMouse_, kMousePointerId);
      }
      return HostAction::None;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID) return HostAction::None;
      mouseButton(e.button, e.type == SDL_MOUSEBUTTONDOWN, g);
      return HostAction::None;
    case SDL_MOUSEWHEEL:
      VirtualInput::of(engine_).noteDevice(InputDevice::KeyboardMouse);
      VirtualInput::of(engine_).setAxis("Mouse ScrollWheel",
                                        static_cast<float>(e.wheel.y) * kMouseUnitsPerPixel);
      return HostAction::None;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
      finger(e.tfinger, e.type, g);
      return HostAction::None;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) releaseAll();
      return HostAction::None;
    case SDL_CONTROLLERDEVICEADDED:
      // The same field holds a device index on arrival but an instance id on removal, hence the
      // different parameter types.
      controllerAdded(e.cdevice.which);
      return HostAction::None;
    case SDL_CONTROLLERDEVICEREMOVED:
      controllerRemoved(e.cdevice.which);
      return HostAction::None;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      controllerButton(e.cbutton, e.type == SDL_CONTROLLERBUTTONDOWN);
      return HostAction::None;
    case SDL_CONTROLLERAXISMOTION:
      controllerAxis(e.caxis);
      return HostAction::None;
    default:
      return HostAction::None;
  }
}

}  // namespace rh
