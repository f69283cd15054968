#pragma once
// The UI in drawing order: root canvases by sort order (lower first; equal orders keep the
// order the canvases were created in), and inside a canvas its tree depth first, each object's
// children in sibling order. Later items draw on top; the pointer hits the last one first.
// Only live graphics on active objects under live canvases take part.
//
// The renderer and the pointer both build from this one list, so what is seen on top is what
// is pressed.

#include <glm/glm.hpp>
#include <vector>

#include "platform/ui/canvas_group.h"
#include "platform/ui/screen_rect.h"

namespace rh {

class Engine;
class Canvas;
class UiGraphic;
class SceneObject;
struct UiFrame;

struct UiDrawItem {
  UiGraphic* graphic = nullptr;
  ScreenRect rect;
  glm::vec4 colour{1.0f};  // the graphic's colour with the enclosing groups' alpha applied
  int sortOrder = 0;       // of the root canvas
  GroupState group;
};

class UiDrawList {
 public:
  // Rebuilds the list; keeps its storage, so steady use does not allocate.
  void build(const Engine& engine);
  const std::vector<UiDrawItem>& items() const { return items_; }
  // The topmost item that catches a press at `position`: a raycast target whose groups block
  // raycasts and whose rect holds the point. Null when the press falls through to the world.
  const UiDrawItem* hitAt(glm::vec2 position) const;

 private:
  void visit(const SceneObject& object, const UiFrame& parentFrame, GroupState group, int sortOrder,
             bool isCanvasRoot);

  std::vector<UiDrawItem> items_;
  std::vector<Canvas*> canvases_;
};

}  // namespace rh
