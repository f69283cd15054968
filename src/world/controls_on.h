#pragma once
// `ControlsOn`: sits on the object that ends the opening cut-scene. When that object is switched
// on (its first frame), the in-level HUD comes back (UIController::GUIOn: touch controls, top bar,
// the start-of-level dialog, frozen) and the banner advert is requested from the ad service.
// Either step is skipped when its singleton is not there.

#include "platform/engine/component.h"

namespace game {

class ControlsOn : public rh::Component {
 public:
  void onFirstFrame() override;
};

}  // namespace game
