/*
 * Turns a screen density into a drag threshold and writes it to the assigned event system. With
 * runOnAwake set this happens once at creation, with the density the screen reports.
 * UpdatePixelDrag is also registered as an operation and takes the density from its caller.
 */
#include "ui/ui_scroller_adjustment.h"

#include <cmath>

#include "platform/log/log.h"
#include "platform/ui/event_system.h"
#include "platform/ui/screen.h"

namespace game {

uiSCrollerAdjustment::uiSCrollerAdjustment() {
  defineOperation("UpdatePixelDrag", &uiSCrollerAdjustment::UpdatePixelDrag);
}

void uiSCrollerAdjustment::describe(rh::FieldTable<uiSCrollerAdjustment>& f) {
  f.field("eventSystem", &uiSCrollerAdjustment::eventSystem);
  f.field("referenceDPI", &uiSCrollerAdjustment::referenceDPI);
  f.field("referencePixelDrag", &uiSCrollerAdjustment::referencePixelDrag);
  f.field("runOnAwake", &uiSCrollerAdjustment::runOnAwake);
}

void uiSCrollerAdjustment::onCreated() {
  if (runOnAwake) UpdatePixelDrag(rh::Screen::of(engine()).dpi());
}

float uiSCrollerAdjustment::pixelDragFor(float screenDpi) const {
  // A zero reference cannot be divided by, so the drag is used unscaled. With the defaults, 160
  // dpi gives 8 x 1.6 = 12.8, rounded to 13.
  if (referenceDPI == 0) return referencePixelDrag;
  // nearbyint rounds in the default mode: to nearest, a tie to the even number.
  return std::nearbyint(referencePixelDrag * (screenDpi / static_cast<float>(referenceDPI)));
}

void uiSCrollerAdjustment::UpdatePixelDrag(float screenDpi) {
  rh::EventSystem* system = eventSystem.get();
  if (!system) {
    rh::Log::warning(kNoEventSystemWarning);
    return;
  }
  system->dragThreshold = pixelDragFor(screenDpi);
}

}  // namespace game
