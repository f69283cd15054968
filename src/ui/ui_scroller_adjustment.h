#pragma once
// Scales the pointer's drag threshold to the screen's density, so a drag starts after the same
// distance under the finger on every screen: referencePixelDrag at referenceDPI, in proportion
// elsewhere, rounded to whole pixels (a tie to the even one).

#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/handle.h"

namespace rh {
class EventSystem;
}  // namespace rh

namespace game {

class uiSCrollerAdjustment : public rh::Component {
 public:
  static constexpr const char* kNoEventSystemWarning =
      "Trying to set pixel drag for adapting to screen dpi, but there is no event system "
      "assigned to the script";

  rh::Ref<rh::EventSystem> eventSystem;
  int referenceDPI = 100;
  float referencePixelDrag = 8.0f;
  bool runOnAwake = true;

  uiSCrollerAdjustment();
  static void describe(rh::FieldTable<uiSCrollerAdjustment>& f);

  void onCreated() override;  // with the density the screen reports
  void UpdatePixelDrag(float screenDpi);
  // The threshold for a density: referencePixelDrag x (dpi / referenceDPI), rounded.
  float pixelDragFor(float screenDpi) const;
};

}  // namespace game
