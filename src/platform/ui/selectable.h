#pragma once
// The base of UI controls the player operates (buttons, sliders, toggles): an interactable
// flag, combined with the enclosing CanvasGroups.

#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/ui/pointer_event.h"

namespace rh {

class UiSelectable : public Component, public PointerHandler {
 public:
  bool interactable = true;

  // Live, interactable itself, and every enclosing group lets it be used.
  bool isInteractable() const;
  bool acceptsPointer() const override { return isInteractable(); }

 protected:
  template <class T>
  static void describeSelectable(FieldTable<T>& f) {
    f.template field<bool>("interactable", &T::interactable);
  }
};

}  // namespace rh
