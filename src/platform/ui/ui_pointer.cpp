/*
 * Tracks each press in a slot of a fixed array and turns raw down, move and up calls into handler
 * callbacks. A press chooses its handlers once, by walking up from the object hit; later moves and
 * the release go to those same handlers wherever the pointer has gone. Callbacks run in the middle
 * of these methods and may destroy handlers or call the service again, so handlers are held as
 * refs and resolved again before a delivery. While the engine is covered, moves are dropped and
 * presses can only end without a click.
 */
#include "platform/ui/ui_pointer.h"

#include <algorithm>
#include <memory>

#include "platform/engine/engine.h"
#include "platform/log/log.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/screen.h"

namespace rh {
namespace {

// Resolves the ref at the moment of delivery, so an emptied ref simply yields null. The kind is
// tested again because a handler found through a wider mask need not want this particular event.
PointerHandler* handlerOf(const Ref<Component>& ref, uint32_t kind) {
  auto* h = dynamic_cast<PointerHandler*>(ref.get());
  return h && (h->handledPointerEvents() & kind) ? h : nullptr;
}

PointerEvent eventFor(const UiPointer::PointerState& p, glm::vec2 delta, SceneObject* hit) {
  return {p.id, p.position, p.pressPosition, delta, hit};
}

}  // namespace

// Layout needs the screen; better installed now than in the middle of a frame.
UiPointer::UiPointer(Engine& engine) : engine_(engine) {
  Screen::of(engine);
}

UiPointer& UiPointer::of(Engine& engine) {
  return engine.service<UiPointer>();
}

UiPointer::PointerState* UiPointer::slotFor(int pointerId) {
  for (auto& p : pointers_) {
    if (p.down && p.id == pointerId) return &p;
  }
  return nullptr;
}

UiPointer::PointerState* UiPointer::claimSlot(int pointerId) {
  for (auto& p : pointers_) {
    if (!p.down) {
      // Wipes what an earlier press left behind. The slot still counts as free until pointerDown()
      // sets `down`.
      p = PointerState{};
      p.id = pointerId;
      return &p;
    }
  }
  // Logged once in the life of the service, so a held handful of fingers does not flood the log.
  if (!warnedFull_) {
    warnedFull_ = true;
    Log::warning("More than " + std::to_string(kMaxPointers) +
                 " pointers down at once; the extra ones are ignored");
  }
  return nullptr;
}

const UiPointer::PointerState* UiPointer::pointer(int pointerId) const {
  for (const auto& p : pointers_) {
    if (p.down && p.id == pointerId) return &p;
  }
  return nullptr;
}

bool UiPointer::anyPointerDown() const {
  return std::any_of(pointers_.begin(), pointers_.end(),
                     [](const PointerState& p) { return p.down; });
}

const UiPointer::PointerState* UiPointer::firstDown() const {
  for (const PointerState& p : pointers_) {
    if (p.down) return &p;
  }
  return nullptr;
}

Component* UiPointer::findHandler(SceneObject* from, uint32_t kinds) const {
  for (SceneObject* o = from; o; o = o->parent()) {
    for (const auto& c : o->components()) {
      if (c->isDestroyed() || !c->isActiveAndEnabled()) continue;
      auto* h = dynamic_cast<PointerHandler*>(c.get());
      // Components that want none of these kinds are passed over, and the search goes on to the
      // next component and then to the parent.
      if (!h || !(h->handledPointerEvents() & kinds)) continue;
      // The first handler takes the event even when it may not act on it, so a disabled
      // button does not pass its press on to whatever contains it.
      if (!h->acceptsPointer() || !groupStateOf(*o).interactable) return nullptr;
      return c.get();
    }
  }
  return nullptr;
}

SceneObject* UiPointer::objectAt(glm::vec2 position) {
  // The list is built anew for every query, so a hit test costs a full build.
  drawList_.build(engine_);
  const UiDrawItem* hit = drawList_.hitAt(position);
  return hit ? &hit->graphic->object() : nullptr;
}

void UiPointer::pointerDown(glm::vec2 position, int pointerId) {
  // Nothing under a full-screen view that covers the game takes a press.
  if (engine_.covered()) {
    // Presses begun before the cover appeared are ended here, with an up but no click.
    cancelAll();
    return;
  }
  // A second down without an up (a lost release) ends the first press without a click.
  if (PointerState* stale = slotFor(pointerId)) release(*stale, stale->position, false);
  PointerState* p = claimSlot(pointerId);
  if (!p) return;
  SceneObject* hit = objectAt(position);
  // The slot is complete before onPointerDown runs, since that callback may query or release this
  // very pointer.
  p->down = true;
  p->position = p->pressPosition = position;
  p->pressObject = hit;
  p->pressHandler = findHandler(hit, pointer_events::kPress);
  p->dragHandler = findHandler(hit, pointer_events::kDrag);
  if (PointerHandler* h = handlerOf(p->pressHandler, pointer_events::kDown)) {
    h->onPointerDown(eventFor(*p, glm::vec2(0.0f), hit));
  }
}

void UiPointer::pointerMove(glm::vec2 position, int pointerId) {
  if (engine_.covered()) return;
  if (PointerState* p = slotFor(pointerId)) moveTo(*p, position);
}

void UiPointer::moveTo(PointerState& p, glm::vec2 position) {
  const glm::vec2 delta = position - p.position;
  if (delta == glm::vec2(0.0f)) return;
  // Stored before the callbacks, so a nested call sees the new position and the next delta starts
  // from here.
  p.position = position;
  // Moves make no hit test, so the event carries no object.
  const PointerEvent e = eventFor(p, delta, nullptr);
  if (PointerHandler* h = handlerOf(p.pressHandler, pointer_events::kMove)) h->onPointerMove(e);
  // Looked up only now because onPointerMove may have destroyed the drag handler or ended the
  // press; the latter is why `down` is checked too.
  PointerHandler* drag = handlerOf(p.dragHandler, pointer_events::kDrag);
  if (!drag || !p.down) return;
  if (!p.dragging) {
    // Measured straight from the press point, not along the path. With a threshold of 10, a press
    // at (0, 0) moved to (6, 0) is no drag yet; moving on to (6, 8) gives exactly 10 and begins
    // one. The first onDrag then gets only the last delta, (0, 8).
    if (glm::length(position - p.pressPosition) < dragThreshold()) return;
    p.dragging = true;
    drag->onDragBegin(e);
    // The begin callback may have destroyed or switched off the handler.
    drag = handlerOf(p.dragHandler, pointer_events::kDrag);
    if (!drag) return;
  }
  drag->onDrag(e);
}

bool UiPointer::pointerUp(glm::vec2 position, int pointerId) {
  PointerState* p = slotFor(pointerId);
  if (!p) return false;
  // The last known position is used and the new one ignored, so no move is sent under the cover.
  if (engine_.covered()) return release(*p, p->position, false);
  // Delivers the final stretch first, so a jump between the last move and the up can still become
  // a drag and rule out the click.
  moveTo(*p, position);
  return release(*p, position, true);
}

bool UiPointer::release(PointerState& slot, glm::vec2 position, bool allowClick) {
  // Free the slot before any callback, so a handler may start a new press right away.
  const PointerState p = slot;
  slot = PointerState{};
  SceneObject* hit = objectAt(position);
  const PointerEvent e = eventFor(p, glm::vec2(0.0f), hit);
  if (PointerHandler* h = handlerOf(p.pressHandler, pointer_events::kUp)) h->onPointerUp(e);
  // A drag uses up the release: even over the handler that took the press, it makes no click.
  if (p.dragging) {
    if (PointerHandler* h = handlerOf(p.dragHandler, pointer_events::kDrag)) h->onDragEnd(e);
    return false;
  }
  if (!allowClick || !p.pressHandler) return false;
  // A click needs the release over the same handler that took the press, still willing.
  Component* over = findHandler(hit, pointer_events::kPress);
  if (over != p.pressHandler.get()) return false;
  PointerHandler* h = handlerOf(p.pressHandler, pointer_events::kClick);
  if (!h) return false;
  h->onPointerClick(e);
  return true;
}

bool UiPointer::clickAt(glm::vec2 position) {
  // If the press is refused, because of a cover or full slots, no slot holds this id and
  // pointerUp() returns false.
  pointerDown(position, kScriptedClickPointer);
  return pointerUp(position, kScriptedClickPointer);
}

void UiPointer::cancelAll() {
  for (auto& p : pointers_) {
    if (p.down) release(p, p.position, false);
  }
}

float UiPointer::dragThreshold() const {
  // A negative setting counts as 0, which lets the first real movement begin a drag.
  if (const EventSystem* es = eventSystem()) return std::max(0.0f, es->dragThreshold);
  return kDefaultDragThreshold;
}

void UiPointer::attach(EventSystem& system) {
  // A holder that is switched off or destroyed reads as null here, so a newcomer may replace it.
  EventSystem* current = eventSystem();
  if (current && current != &system) {
    Log::warning("EventSystem on \"" + system.object().name() + "\" ignored: \"" +
                 current->object().name() + "\" is already in charge (one per engine)");
    return;
  }
  eventSystem_ = &system;
}

void UiPointer::detach(EventSystem& system) {
  if (eventSystem_.get() != &system) return;
  eventSystem_ = nullptr;
  // Another live one, if any, takes over.
  std::vector<EventSystem*> others;
  engine_.findComponents(others);
  for (EventSystem* o : others) {
    // The departing system may still turn up in the search, so it is excluded by address.
    if (o != &system && o->isActiveAndEnabled() && !o->isDestroyed()) {
      eventSystem_ = o;
      return;
    }
  }
}

EventSystem* UiPointer::eventSystem() const {
  auto* es = dynamic_cast<EventSystem*>(eventSystem_.get());
  return es && es->isActiveAndEnabled() && !es->isDestroyed() ? es : nullptr;
}

}  // namespace rh
