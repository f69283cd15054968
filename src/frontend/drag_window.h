#pragma once
// One draggable copy of a touch control in the layout editor: a press selects it for the
// editor's sliders and brings it to the front, a drag moves it with the finger or mouse (shown
// with its highlight frame), kept above `LockIndexValue` when the lock is on.

#include <glm/glm.hpp>

#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/handle.h"
#include "platform/ui/pointer_event.h"

namespace rh {
class Canvas;
class UiRect;
}  // namespace rh

namespace game {

class DragWindow : public rh::Component, public rh::PointerHandler {
 public:
  rh::Ref<rh::UiRect> dragRect;  // unset: the rect of the copy's parent object
  rh::Ref<rh::Canvas> canvas;    // unset: the nearest canvas among its parents
  int index = 0;                 // the editor entry this copy belongs to
  int LockIndexValue = 0;        // the lowest vertical position allowed
  bool isLockAcnhorPosition = false;

  static void describe(rh::FieldTable<DragWindow>& f);

  void onCreated() override;

  uint32_t handledPointerEvents() const override {
    return rh::pointer_events::kDown | rh::pointer_events::kDrag;
  }
  void onPointerDown(const rh::PointerEvent& e) override;
  void onDragBegin(const rh::PointerEvent& e) override;
  void onDrag(const rh::PointerEvent& e) override;
  void onDragEnd(const rh::PointerEvent& e) override;

 private:
  void showHighlight(bool shown);

  glm::vec2 dragged_{0.0f};  // where the finger has taken the copy, before grid and edges
};

}  // namespace game
