#pragma once
// The intro screen: shown on the first visit of its scene in a run of the application and
// never again until the game restarts. The play button, the device's back key or following its
// link dismisses it.

#include <string>

#include "platform/engine/component.h"
#include "platform/engine/fields.h"

namespace game {

class LoadingGame_Manager : public rh::Component {
 public:
  // The intro has been shown in this run (process-wide, never saved).
  inline static bool isDisplayed = false;

  LoadingGame_Manager();
  static void describe(rh::FieldTable<LoadingGame_Manager>&) {}

  void onFirstFrame() override;
  void onFrame() override;

  // Bound to the play button: hides the intro screen.
  void btnPlayClick();
  // Bound to a link button: opens the address in the browser and hides the intro screen.
  void OpenLink(const std::string& url);
};

}  // namespace game
