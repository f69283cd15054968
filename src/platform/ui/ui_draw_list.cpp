/*
 * Flattens the live canvases into one list of graphics in drawing order and finds the topmost one
 * under a point. build sorts the root canvases and visit walks each tree, handing frame and group
 * state down. Items hold plain pointers, so the list must be rebuilt before use once a graphic is
 * destroyed, and a result of hitAt lasts only until the next build.
 */
#include "platform/ui/ui_draw_list.h"

#include "platform/engine/engine.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_rect.h"

namespace rh {

void UiDrawList::build(const Engine& engine) {
  items_.clear();
  canvases_.clear();
  engine.findComponents(canvases_);
  std::erase_if(canvases_,
                [](const Canvas* c) { return !c->isActiveAndEnabled() || !c->isRoot(); });
  // Insertion sort: stable without the scratch memory of std::stable_sort, and canvases are few.
  for (size_t i = 1; i < canvases_.size(); ++i) {
    Canvas* c = canvases_[i];
    size_t j = i;
    // The strict comparison keeps canvases of equal order in the order they were found.
    for (; j > 0 && canvases_[j - 1]->sortOrder > c->sortOrder; --j)
      canvases_[j] = canvases_[j - 1];
    canvases_[j] = c;
  }
  for (const Canvas* c : canvases_) {
    const SceneObject& root = c->object();
    const SceneObject* parent = root.parent();
    // The root's own groups are added in visit, so the starting state comes from its parent.
    const GroupState outside = parent ? groupStateOf(*parent) : GroupState{};
    const UiFrame frame{c->screenRect(), glm::vec2(c->pixelScale())};
    visit(root, frame, outside, c->sortOrder, true);
  }
}

void UiDrawList::visit(const SceneObject& object, const UiFrame& parentFrame, GroupState group,
                       int sortOrder, bool isCanvasRoot) {
  if (!object.activeInHierarchy()) return;
  UiFrame frame = parentFrame;
  // The root already has the canvas's screen rect as its frame, so a UiRect on it is not applied.
  if (!isCanvasRoot) {
    // A nested canvas that is switched off hides its part of the tree, like a root one.
    if (const Canvas* nested = object.getComponent<Canvas>();
        nested && !nested->isActiveAndEnabled()) {
      return;
    }
    if (const UiRect* r = object.getComponent<UiRect>()) {
      frame = layoutInside(parentFrame, *r, glm::vec2(object.transform().localScale()));
    }
  }
  // `group` is this call's own copy, so changes reach the children but not the siblings.
  group = applyGroups(object, group);
  for (const auto& c : object.components()) {
    auto* g = dynamic_cast<UiGraphic*>(c.get());
    if (!g || !g->isActiveAndEnabled() || g->isDestroyed()) continue;
    glm::vec4 colour = g->colour;
    colour.a *= group.alpha;
    items_.push_back({g, frame.rect, colour, sortOrder, group});
  }
  for (const Transform* child : object.transform().children()) {
    visit(child->object(), frame, group, sortOrder, false);
  }
}

const UiDrawItem* UiDrawList::hitAt(glm::vec2 position) const {
  // Walks backwards because later items are drawn on top.
  for (size_t i = items_.size(); i-- > 0;) {
    const UiDrawItem& item = items_[i];
    if (item.graphic->raycastTarget && item.group.blocksRaycasts && item.rect.contains(position)) {
      return &item;
    }
  }
  return nullptr;
}

}  // namespace rh
