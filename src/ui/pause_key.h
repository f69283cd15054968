#pragma once
// The Escape / device back key of a level scene: it presses the pause button while the game
// runs and the resume button while the pause dialog is open, as a finger would. A button that
// something else covers (a start or level-end dialog, another screen opened over the pause
// dialog) is not pressed, so the key never reaches under a modal dialog.
//
// It sits on an object that is always shown, so it is also the target a pause button can call
// ("Pause") where no HUD opens the dialog: a button cannot reach the `Popup` on the hidden
// dialog itself.

#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/handle.h"

namespace rh {
class Button;
}  // namespace rh

namespace game {

class PauseKey : public rh::Component {
 public:
  rh::ObjectRef dialog;              // the pause dialog
  rh::Ref<rh::Button> pauseButton;   // pressed to open it
  rh::Ref<rh::Button> resumeButton;  // pressed to close it

  PauseKey();
  static void describe(rh::FieldTable<PauseKey>& f);

  // Opens the pause dialog through its Popup.
  void Pause();

  void onFrame() override;

  // What the key does now; false when it does nothing.
  bool press();
};

}  // namespace game
