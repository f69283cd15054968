#pragma once
// Pointer events (mouse, touch, scripted presses) as UI elements receive them.
//
// A component takes pointer events by also deriving from PointerHandler and saying which kinds
// it handles. An event goes to the topmost UI graphic under the pointer and then up its
// ancestors to the first live component that handles that kind, so a press on a button's label
// reaches the button.
//
// Per press: down; move (each movement while pressed); drag begin, drag, drag end (only once
// the pointer has moved the drag threshold away from where it went down); up (always, even when
// released elsewhere); click (released over the same handler that took the press, without a
// drag having begun).

#include <cstdint>
#include <glm/glm.hpp>

namespace rh {

class SceneObject;

struct PointerEvent {
  int pointerId = 0;
  glm::vec2 position{0.0f};          // screen pixels, bottom-left origin
  glm::vec2 pressPosition{0.0f};     // where this press went down
  glm::vec2 delta{0.0f};             // movement since the previous event of this press
  SceneObject* hitObject = nullptr;  // topmost UI object under the pointer; valid during the call
};

namespace pointer_events {
inline constexpr uint32_t kDown = 1u << 0;
inline constexpr uint32_t kUp = 1u << 1;
inline constexpr uint32_t kClick = 1u << 2;
inline constexpr uint32_t kMove = 1u << 3;
inline constexpr uint32_t kDrag = 1u << 4;  // drag begin, drag and drag end
// The kinds that make a handler the target of a press.
inline constexpr uint32_t kPress = kDown | kUp | kClick | kMove;
}  // namespace pointer_events

class PointerHandler {
 public:
  virtual ~PointerHandler() = default;

  // A mask of pointer_events kinds.
  virtual uint32_t handledPointerEvents() const = 0;
  // False takes the event without acting on it (a button that is not interactable). A handler
  // under a non-interactable CanvasGroup is treated the same way.
  virtual bool acceptsPointer() const { return true; }

  virtual void onPointerDown(const PointerEvent&) {}
  virtual void onPointerMove(const PointerEvent&) {}
  virtual void onPointerUp(const PointerEvent&) {}
  virtual void onPointerClick(const PointerEvent&) {}
  virtual void onDragBegin(const PointerEvent&) {}
  virtual void onDrag(const PointerEvent&) {}
  virtual void onDragEnd(const PointerEvent&) {}
};

}  // namespace rh
