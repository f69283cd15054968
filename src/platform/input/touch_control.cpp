/*
 * Turns pointer events on a UI element into a VirtualInput button, a pair of axes or look deltas,
 * depending on the control's kind. A pointer down claims the control for that pointer's id, and
 * moves from other ids are ignored until letGo ends the press, on pointer up or on disable. Stick
 * changes go through setStick, which keeps the stored value, both axes and the knob in step.
 */
#include "platform/input/touch_control.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "platform/engine/scene_object.h"
#include "platform/input/virtual_input.h"
#include "platform/ui/image.h"

namespace rh {
namespace {

constexpr std::string_view kLookX = "Mouse X";
constexpr std::string_view kLookY = "Mouse Y";

}  // namespace

void TouchControl::setColour(const glm::vec4& colour) {
  colour_ = colour;
  applyColour();
}

void TouchControl::setAlpha(float alpha) {
  colour_.a = std::clamp(alpha, 0.0f, 1.0f);
  applyColour();
}

void TouchControl::applyColour() {
  if (Image* image = object().getComponent<Image>()) image->colour = colour_;
}

UiRect* TouchControl::rect() const {
  return object().getComponent<UiRect>();
}

void TouchControl::onEnabled() {
  applyColour();
  VirtualInput& input = VirtualInput::of(engine());
  // Defining the names now lets game code read them before the first touch without an unknown-name
  // warning.
  switch (kind) {
    case TouchControlKind::Button:
      input.defineButton(control);
      break;
    case TouchControlKind::Joystick:
      input.defineAxis(horizontalAxis);
      input.defineAxis(verticalAxis);
      break;
    case TouchControlKind::DragPad:
      input.defineAxis(kLookX);
      input.defineAxis(kLookY);
      break;
  }
}

void TouchControl::onDisabled() {
  // A control disabled under a finger would otherwise leave its button held or its axes deflected.
  letGo();
}

void TouchControl::onPointerDown(const PointerEvent& e) {
  if (pressed_) return;  // a second finger on a control already held
  pressed_ = true;
  pointerId_ = e.pointerId;
  if (kind == TouchControlKind::Button) {
    VirtualInput::of(engine()).press(control);
  } else if (kind == TouchControlKind::Joystick) {
    // The stick deflects on the touch itself, without waiting for a move.
    updateStick(e.position);
  }
}

void TouchControl::onPointerMove(const PointerEvent& e) {
  if (!pressed_ || e.pointerId != pointerId_) return;
  if (kind == TouchControlKind::Joystick) {
    updateStick(e.position);
  } else if (kind == TouchControlKind::DragPad) {
    feedDrag(e.delta);
  }
}

void TouchControl::onPointerUp(const PointerEvent& e) {
  if (pressed_ && e.pointerId == pointerId_) letGo();
}

void TouchControl::letGo() {
  if (!pressed_) return;
  pressed_ = false;
  if (kind == TouchControlKind::Button) {
    VirtualInput::of(engine()).release(control);
  } else if (kind == TouchControlKind::Joystick) {
    setStick(glm::vec2(0.0f));
  }
  // A drag pad has nothing to undo: the look deltas return to 0 on their own each frame.
}

void TouchControl::feedDrag(glm::vec2 pixels) {
  // The absolute value keeps a mirrored element from reversing the look. At a unit scale of 2 and
  // a dragScale of 0.1, a 200 pixel move is 100 layout units and feeds 10.
  const glm::vec2 scale = glm::abs(uiFrameOf(object()).unitScale);
  if (scale.x <= 0.0f || scale.y <= 0.0f || !std::isfinite(dragScale)) return;
  VirtualInput& input = VirtualInput::of(engine());
  input.setAxis(kLookX, pixels.x / scale.x * dragScale);
  input.setAxis(kLookY, pixels.y / scale.y * dragScale);
}

float TouchControl::radiusInPixels(const UiFrame& frame) const {
  // A radius of 50 at unit scale 2 is 100 pixels; a radius of 0 on an element 300 pixels wide
  // gives 150.
  return radius > 0.0f ? radius * std::abs(frame.unitScale.x) : frame.rect.width * 0.5f;
}

void TouchControl::updateStick(glm::vec2 position) {
  const UiFrame frame = uiFrameOf(object());
  const float radiusPx = radiusInPixels(frame);
  if (radiusPx <= 0.0f) return;
  glm::vec2 v = (position - frame.rect.centre()) / radiusPx;
  const float length = glm::length(v);
  // With a radius of 100 pixels, an offset of (300, 400) becomes (3, 4), length 5, and is cut to
  // (0.6, 0.8). The dead zone test uses the length from before the cut. Values beyond the dead
  // zone are not rescaled, so with 0.2 the stick steps from 0 straight to 0.2.
  if (length > 1.0f) v /= length;
  if (length < std::clamp(deadZone, 0.0f, 1.0f)) v = glm::vec2(0.0f);
  setStick(v);
}

void TouchControl::setStick(glm::vec2 value) {
  stick_ = value;
  VirtualInput& input = VirtualInput::of(engine());
  input.setAxis(horizontalAxis, value.x);
  input.setAxis(verticalAxis, value.y);
  if (UiRect* k = knob.get()) {
    // The knob's units may differ from the joystick's; place it in pixels, then convert.
    const float radiusPx = radiusInPixels(uiFrameOf(object()));
    // A stick x of 0.5 with a 100 pixel radius is 50 pixels, or 25 units at a parent scale of 2. A
    // zero scale leaves the knob at 0 on that axis instead of dividing by it.
    const glm::vec2 scale = k->parentUnitScale();
    k->anchoredPosition = {scale.x != 0.0f ? value.x * radiusPx / scale.x : 0.0f,
                           scale.y != 0.0f ? value.y * radiusPx / scale.y : 0.0f};
  }
}

}  // namespace rh
