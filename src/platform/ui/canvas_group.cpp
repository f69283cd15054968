/*
 * Works out a group state by recursing up to the root, then applying each object's groups on the
 * way back down.
 */
#include "platform/ui/canvas_group.h"

#include <algorithm>

#include "platform/engine/scene_object.h"

namespace rh {

GroupState applyGroups(const SceneObject& object, GroupState outside) {
  GroupState s = outside;
  for (const auto& c : object.components()) {
    const auto* g = dynamic_cast<const CanvasGroup*>(c.get());
    if (!g || !g->isActiveAndEnabled() || g->isDestroyed()) continue;
    // Must come before this group's own values: outside alpha 0.5 and own alpha 0.8 then give 0.8,
    // not 0.4.
    if (g->ignoreParentGroups) s = GroupState{};
    s.alpha *= std::clamp(g->alpha, 0.0f, 1.0f);
    s.interactable = s.interactable && g->interactable;
    s.blocksRaycasts = s.blocksRaycasts && g->blocksRaycasts;
  }
  return s;
}

GroupState groupStateOf(const SceneObject& object) {
  const SceneObject* parent = object.parent();
  return applyGroups(object, parent ? groupStateOf(*parent) : GroupState{});
}

}  // namespace rh
