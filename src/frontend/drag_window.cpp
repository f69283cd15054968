#include "frontend/drag_window.h"

#include "frontend/ui_customization.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/transform.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"
#include "platform/ui/ui_rect.h"

namespace game {

void DragWindow::describe(rh::FieldTable<DragWindow>& f) {
  f.field("dragRect", &DragWindow::dragRect);
  f.field("canvas", &DragWindow::canvas);
  f.field("index", &DragWindow::index);
  f.field("LockIndexValue", &DragWindow::LockIndexValue);
  f.field("isLockAcnhorPosition", &DragWindow::isLockAcnhorPosition);
}

void DragWindow::onCreated() {
  if (!dragRect.get()) {
    if (rh::SceneObject* parent = object().parent()) dragRect = parent->getComponent<rh::UiRect>();
  }
  if (!canvas.get()) canvas = object().getComponentInParent<rh::Canvas>();
}

void DragWindow::onPointerDown(const rh::PointerEvent&) {
  rh::UiRect* rect = dragRect.get();
  if (!rect) return;
  rh::Transform& t = rect->object().transform();
  if (rh::Transform* parent = t.parent()) t.setSiblingIndex(parent->childCount() - 1);
  UICustomization* editor = UICustomization::Instance.get();
  if (!editor) return;
  editor->index = index;
  // The sliders show the selected copy's values, without applying them again.
  if (rh::Slider* size = editor->buttonSize.get()) size->setValueWithoutNotify(t.localScale().x);
  if (rh::Slider* alpha = editor->transparency.get()) {
    if (t.childCount() > 1) {
      if (const rh::Image* image = t.child(1).object().getComponent<rh::Image>()) {
        alpha->setValueWithoutNotify(image->colour.a);
      }
    }
  }
}

void DragWindow::onDragBegin(const rh::PointerEvent& e) {
  if (const rh::UiRect* rect = dragRect.get()) {
    // The drag only begins once the finger has left the press by the drag threshold; the copy
    // catches up with it, so it stays under the finger. The drag that follows adds e.delta.
    const glm::vec2 unit = rect->parentUnitScale();
    const glm::vec2 before = e.position - e.delta - e.pressPosition;
    dragged_ = rect->anchoredPosition;
    if (unit.x != 0.0f && unit.y != 0.0f) dragged_ += before / unit;
  }
  showHighlight(true);
}

void DragWindow::onDrag(const rh::PointerEvent& e) {
  rh::UiRect* rect = dragRect.get();
  if (!rect) return;
  // Screen pixels to layout units: the canvas's scale (and any scaled parent on the way).
  const glm::vec2 unit = rect->parentUnitScale();
  if (unit.x == 0.0f || unit.y == 0.0f) return;
  dragged_ += e.delta / unit;
  glm::vec2 position = dragged_;
  if (const UICustomization* editor = UICustomization::Instance.get()) {
    position = editor->placeDraggedCopy(*rect, position);
  }
  if (isLockAcnhorPosition && position.y < static_cast<float>(LockIndexValue)) {
    position.y = static_cast<float>(LockIndexValue);
  }
  rect->anchoredPosition = position;
}

void DragWindow::onDragEnd(const rh::PointerEvent&) {
  showHighlight(false);
}

void DragWindow::showHighlight(bool shown) {
  const rh::UiRect* rect = dragRect.get();
  if (!rect) return;
  const rh::Transform& t = rect->object().transform();
  if (t.childCount() > 0) t.child(0).object().setActive(shown);
}

}  // namespace game
