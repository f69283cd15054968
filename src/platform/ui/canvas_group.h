#pragma once
// Fades and locks a whole UI subtree: alpha multiplies through nested groups, and
// interactable / blocksRaycasts are AND-ed. A group with ignoreParentGroups starts afresh.
// Only live groups (enabled, on an active object) have an effect.

#include "platform/engine/component.h"
#include "platform/engine/fields.h"

namespace rh {

class CanvasGroup : public Component {
 public:
  float alpha = 1.0f;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

  static void describe(FieldTable<CanvasGroup>& f) {
    f.field("alpha", &CanvasGroup::alpha);
    f.field("interactable", &CanvasGroup::interactable);
    f.field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
    f.field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
  }
};

// What the enclosing groups allow at some point of the tree.
struct GroupState {
  float alpha = 1.0f;
  bool interactable = true;
  bool blocksRaycasts = true;
};

// The state inside `object`, given the state outside it (its own groups included).
GroupState applyGroups(const SceneObject& object, GroupState outside);
// The state at `object`, from every group on it and its ancestors.
GroupState groupStateOf(const SceneObject& object);

}  // namespace rh
