#pragma once
// The pointer service: takes pointer down / move / up at screen positions (from the host's
// mouse and touches, from input scripts, from tests) and delivers pointer events to the UI
// elements under the pointer (see pointer_event.h for the rules). One per engine.
//
// Events are delivered at once, inside the call. Several pointers can be down at a time
// (touches), each named by an id of the caller's choosing.

#include <array>
#include <glm/glm.hpp>

#include "platform/engine/component.h"
#include "platform/engine/engine_system.h"
#include "platform/engine/handle.h"
#include "platform/ui/pointer_event.h"
#include "platform/ui/ui_draw_list.h"

namespace rh {

class Engine;
class EventSystem;

class UiPointer {
 public:
  static constexpr int kMaxPointers = 10;
  static constexpr float kDefaultDragThreshold = 10.0f;  // pixels
  // The pointer id clickAt() uses, apart from the ids of real touches.
  static constexpr int kScriptedClickPointer = 1000;

  struct PointerState {
    int id = 0;
    bool down = false;
    bool dragging = false;
    glm::vec2 position{0.0f};
    glm::vec2 pressPosition{0.0f};
    ObjectRef pressObject;        // the UI object the press landed on
    Ref<Component> pressHandler;  // the handler of down / move / up / click
    Ref<Component> dragHandler;
  };

  // The engine's pointer service, installed on first use.
  static UiPointer& of(Engine& engine);
  explicit UiPointer(Engine& engine);

  void pointerDown(glm::vec2 position, int pointerId = 0);
  void pointerMove(glm::vec2 position, int pointerId = 0);
  // True when the release made a click.
  bool pointerUp(glm::vec2 position, int pointerId = 0);
  // A press and release at one spot; true when it made a click.
  bool clickAt(glm::vec2 position);
  // Releases every pointer that is down where it is (focus lost, app paused).
  void cancelAll();

  // The topmost UI object that catches a press at `position`, or null.
  SceneObject* objectAt(glm::vec2 position);
  bool isOverUi(glm::vec2 position) { return objectAt(position) != nullptr; }

  // The state of a pointer that is down, or null.
  const PointerState* pointer(int pointerId) const;
  bool anyPointerDown() const;
  // The first pointer that is down, or null: where a tap on the game view is.
  const PointerState* firstDown() const;
  // From the scene's EventSystem when there is one, else kDefaultDragThreshold.
  float dragThreshold() const;

  // Called by EventSystem when it goes live / stops being live.
  void attach(EventSystem& system);
  void detach(EventSystem& system);
  EventSystem* eventSystem() const;

 private:
  PointerState* slotFor(int pointerId);
  PointerState* claimSlot(int pointerId);
  // The first live handler of `kinds` on `from` or its ancestors; null when there is none or
  // when that handler does not accept pointers now (it still takes the event).
  Component* findHandler(SceneObject* from, uint32_t kinds) const;
  void moveTo(PointerState& p, glm::vec2 position);
  // Ends a press: up, then drag end or (if allowed and earned) click. True for a click.
  bool release(PointerState& slot, glm::vec2 position, bool allowClick);

  Engine& engine_;
  UiDrawList drawList_;
  std::array<PointerState, kMaxPointers> pointers_{};
  Ref<Component> eventSystem_;
  bool warnedFull_ = false;
};

}  // namespace rh
