#pragma once
// An on-screen touch button or joystick. It sits on a UI element (a UiRect, usually with an
// Image showing its sprite) and turns presses on that element into VirtualInput:
//   - Button: held while a finger is down on it, named by `control` ("Fire1", "Jump", ...);
//   - Joystick: the finger's offset from the element's centre divided by the radius, as the
//     two axes (length at most 1; below the dead zone reads 0). Releasing returns them to 0.
//   - DragPad: a look area. The finger's movement while it is down is added to the look deltas
//     "Mouse X" and "Mouse Y" (right and up positive, as a mouse), in layout units times
//     `dragScale`, so the same swipe turns the view as far on any screen size. A finger that
//     rests feeds nothing.
// Each control follows the one finger that pressed it, so several can be used at once.
//
// Its colour is the tint of the control's sprite: game code reads and sets it here (and the
// alpha is its transparency); setting it also tints an Image on the same object. Position and
// size are the element's UiRect.

#include <array>
#include <glm/glm.hpp>
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/ui/pointer_event.h"
#include "platform/ui/ui_rect.h"

namespace rh {

enum class TouchControlKind { Button, Joystick, DragPad };
template <>
struct EnumNames<TouchControlKind> {
  static constexpr std::array names{"Button", "Joystick", "DragPad"};
};

class TouchControl : public Component, public PointerHandler {
 public:
  TouchControlKind kind = TouchControlKind::Button;
  std::string control = "Fire1";              // the button a Button drives
  std::string horizontalAxis = "Horizontal";  // the axes a Joystick drives
  std::string verticalAxis = "Vertical";
  float radius = 0.0f;    // joystick travel in layout units; 0: half the element's width
  float deadZone = 0.0f;  // 0..1 of the travel
  Ref<UiRect> knob;       // a joystick's knob, moved to follow the finger
  // A drag pad's look units per layout unit of finger movement (0.1: a swipe across a
  // 1280-wide screen is 128 units, 256 degrees at the walker's usual look sensitivity of 2).
  float dragScale = 0.1f;

  static void describe(FieldTable<TouchControl>& f) {
    f.field("kind", &TouchControl::kind);
    f.field("control", &TouchControl::control);
    f.field("horizontalAxis", &TouchControl::horizontalAxis);
    f.field("verticalAxis", &TouchControl::verticalAxis);
    f.field("radius", &TouchControl::radius);
    f.field("deadZone", &TouchControl::deadZone);
    f.field("knob", &TouchControl::knob);
    f.field("dragScale", &TouchControl::dragScale);
    f.property<glm::vec4>("colour", &TouchControl::colour, &TouchControl::setColour);
  }

  const glm::vec4& colour() const { return colour_; }
  void setColour(const glm::vec4& colour);
  float alpha() const { return colour_.a; }
  void setAlpha(float alpha);
  UiRect* rect() const;

  bool isPressed() const { return pressed_; }
  int pointerId() const { return pointerId_; }
  // The joystick's current value (0 when released).
  glm::vec2 stick() const { return stick_; }

  uint32_t handledPointerEvents() const override {
    return pointer_events::kDown | pointer_events::kMove | pointer_events::kUp;
  }
  void onPointerDown(const PointerEvent& e) override;
  void onPointerMove(const PointerEvent& e) override;
  void onPointerUp(const PointerEvent& e) override;
  void onEnabled() override;
  void onDisabled() override;

 private:
  void applyColour();
  float radiusInPixels(const UiFrame& frame) const;
  void updateStick(glm::vec2 position);
  void feedDrag(glm::vec2 pixels);
  void setStick(glm::vec2 value);
  void letGo();

  glm::vec4 colour_{1.0f};
  bool pressed_ = false;
  int pointerId_ = 0;
  glm::vec2 stick_{0.0f};
};

}  // namespace rh
