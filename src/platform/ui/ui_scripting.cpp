/*
 * Clicks an object by aiming at the centre of its laid-out rect and sending a real press and
 * release through the pointer service. The click goes to whatever is on top there, and the result
 * is judged afterwards against the object that was asked for.
 */
#include "platform/ui/ui_scripting.h"

#include <string>

#include "platform/engine/engine.h"
#include "platform/log/log.h"
#include "platform/ui/ui_pointer.h"
#include "platform/ui/ui_rect.h"

namespace rh {
namespace {

bool isSelfOrInside(const SceneObject* candidate, const SceneObject& object) {
  for (const SceneObject* o = candidate; o; o = o->parent()) {
    if (o == &object) return true;
  }
  return false;
}

}  // namespace

SceneObject* findUiByPath(Engine& engine, std::string_view path) {
  return engine.find(path);
}

bool clickObject(SceneObject& object) {
  if (object.engine().covered()) {
    Log::warning("Click on \"" + object.name() +
                 "\" refused: a full-screen advert covers the screen");
    return false;
  }
  UiPointer& pointer = UiPointer::of(object.engine());
  const glm::vec2 centre = uiFrameOf(object).rect.centre();
  // Taken before the click, because its handlers may change what is on top.
  SceneObject* top = pointer.objectAt(centre);
  const bool clicked = pointer.clickAt(centre);
  if (!top) {
    Log::warning("Click on \"" + object.name() + "\" hit no UI element (inactive, hidden, or " +
                 "not a raycast target?)");
    return false;
  }
  // By now the click has been delivered to the covering element; only the result is refused.
  if (!isSelfOrInside(top, object)) {
    Log::warning("Click on \"" + object.name() + "\" landed on \"" + top->name() +
                 "\", which covers it");
    return false;
  }
  if (!clicked) {
    Log::warning("Click on \"" + object.name() + "\" made no click (not interactable?)");
  }
  return clicked;
}

}  // namespace rh
