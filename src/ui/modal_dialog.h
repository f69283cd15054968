#pragma once
// Modal dialogs take the screen one at a time. A ModalDialog sits on a dialog's root object;
// the dialog is open while that object is active, whoever switched it on.
//
// The game's own dialogs (start, pause, task list, level end, continue offer, menus) are
// "primary": they open when the game opens them. The others wait their turn (`waitsItsTurn`:
// the rating prompt, the reward notice): one switched on while another dialog is open is
// switched off again and queued, and the queue's first is switched on once no dialog is open
// and no level is in play. A primary dialog that opens over a waiting one sends it back to the
// front of the queue. A waiting dialog that is open while a level is in play closes itself
// after `secondsInPlay` real seconds (0: it stays), so a notice never stays over a running
// game. Every change is logged ("Dialog shown: <path>", "Dialog waits: <path> behind <path>",
// "Dialog closed: <path>").
//
// The level's HUD says each frame whether a level is in play (setInPlay); the flag falls back
// to false at every frame start, so it is false in scenes without a HUD.

#include <deque>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/engine_system.h"
#include "platform/engine/fields.h"
#include "platform/engine/handle.h"

namespace game {

class ModalDialog : public rh::Component {
 public:
  bool waitsItsTurn = false;
  float secondsInPlay = 0.0f;

  static void describe(rh::FieldTable<ModalDialog>& f);

  void onEnabled() override;
  void onDisabled() override;
};

class ModalDialogs : public rh::EngineSystem {
 public:
  static ModalDialogs& of(rh::Engine& engine);

  // Set by the HUD every frame its level is in play (started, running, not ended).
  void setInPlay(bool inPlay) { inPlay_ = inPlay; }
  bool inPlay() const { return inPlay_; }

  // The dialog on screen (the last primary one opened, or the waiting one shown), or null.
  ModalDialog* top() const;
  bool isOpen(const ModalDialog& dialog) const;
  bool isWaiting(const ModalDialog& dialog) const;
  size_t openCount() const;

  void onFrameBegin(rh::Engine& engine) override;
  void onFrameLate(rh::Engine& engine) override;

  // From ModalDialog.
  void opened(ModalDialog& dialog);
  void closed(ModalDialog& dialog);

 private:
  struct Open {
    rh::Ref<ModalDialog> dialog;
    double since = 0.0;  // real time it was shown
  };
  void forgetGone();
  void queueFront(ModalDialog& dialog, const ModalDialog* behind);

  std::vector<Open> open_;
  std::vector<rh::Ref<ModalDialog>> justOpened_;
  std::deque<rh::Ref<ModalDialog>> waiting_;
  bool inPlay_ = false;
  bool showing_ = false;  // the system itself is switching a dialog on or off
};

}  // namespace game
