/*
 * Makes dialogs take turns on the screen. Each ModalDialog reports being enabled or disabled to
 * ModalDialogs, which records it at once but decides in onFrameLate, when everything opened in the
 * frame is known. There a dialog that waits its turn is hidden and queued if another is open, and
 * one that does not wait sends the waiting kind back to the queue. showing_ is set while the queue
 * moves a dialog in or out, so the resulting report is not taken for a new opening.
 */
#include "ui/modal_dialog.h"

#include <algorithm>
#include <memory>
#include <string>

#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/log/log.h"

namespace game {

void ModalDialog::describe(rh::FieldTable<ModalDialog>& f) {
  f.field("waitsItsTurn", &ModalDialog::waitsItsTurn);
  f.field("secondsInPlay", &ModalDialog::secondsInPlay);
}

void ModalDialog::onEnabled() {
  ModalDialogs::of(engine()).opened(*this);
}

void ModalDialog::onDisabled() {
  ModalDialogs::of(engine()).closed(*this);
}

ModalDialogs& ModalDialogs::of(rh::Engine& engine) {
  return engine.service<ModalDialogs>();
}

// Searches from the newest entry back, passing over handles whose dialog is gone.
ModalDialog* ModalDialogs::top() const {
  for (auto it = open_.rbegin(); it != open_.rend(); ++it) {
    if (ModalDialog* d = it->dialog.get()) return d;
  }
  return nullptr;
}

bool ModalDialogs::isOpen(const ModalDialog& dialog) const {
  return std::any_of(open_.begin(), open_.end(),
                     [&](const Open& o) { return o.dialog.get() == &dialog; });
}

bool ModalDialogs::isWaiting(const ModalDialog& dialog) const {
  return std::any_of(waiting_.begin(), waiting_.end(),
                     [&](const rh::Ref<ModalDialog>& d) { return d.get() == &dialog; });
}

size_t ModalDialogs::openCount() const {
  return static_cast<size_t>(
      std::count_if(open_.begin(), open_.end(), [](const Open& o) { return o.dialog.get(); }));
}

void ModalDialogs::opened(ModalDialog& dialog) {
  if (!isOpen(dialog)) open_.push_back({&dialog, 0.0});
  if (showing_) return;  // shown from the queue: already decided
  justOpened_.emplace_back(&dialog);
}

// Leaves waiting_ alone, so a dialog queued just before it is hidden keeps its place.
void ModalDialogs::closed(ModalDialog& dialog) {
  const auto gone = std::remove_if(open_.begin(), open_.end(), [&](const Open& o) {
    return o.dialog.get() == &dialog || !o.dialog;
  });
  const bool wasOpen = gone != open_.end();
  open_.erase(gone, open_.end());
  if (wasOpen && !showing_) rh::Log::info("Dialog closed: " + dialog.object().path());
}

void ModalDialogs::forgetGone() {
  std::erase_if(open_, [](const Open& o) { return !o.dialog; });
  std::erase_if(waiting_, [](const rh::Ref<ModalDialog>& d) { return !d; });
}

// Goes to the front so that a displaced dialog returns before those already in line: with B
// waiting, displacing A gives A, B.
void ModalDialogs::queueFront(ModalDialog& dialog, const ModalDialog* behind) {
  if (!isWaiting(dialog)) waiting_.emplace_front(&dialog);
  rh::Log::info("Dialog waits: " + dialog.object().path() +
                (behind ? " behind " + behind->object().path() : std::string()));
  showing_ = true;
  dialog.object().setActive(false);
  showing_ = false;
}

void ModalDialogs::onFrameBegin(rh::Engine&) {
  inPlay_ = false;  // until the HUD says otherwise this frame
}

void ModalDialogs::onFrameLate(rh::Engine& engine) {
  forgetGone();

  // Dialogs switched on this frame, in the order they opened.
  for (size_t i = 0; i < justOpened_.size(); ++i) {
    ModalDialog* dialog = justOpened_[i].get();
    // A dialog opened and closed again within the frame has already left open_ and needs no
    // decision.
    if (!dialog || !isOpen(*dialog)) continue;
    if (dialog->waitsItsTurn) {
      // The dialog it would cover: the oldest other open one, leaving out those opened later
      // in this frame (they wait behind it in turn).
      const ModalDialog* other = nullptr;
      // If A and B, both waiting kinds, open in one frame on a free screen, A finds only the later
      // B and is shown; B then finds A and waits.
      for (const Open& o : open_) {
        const ModalDialog* d = o.dialog.get();
        if (!d || d == dialog) continue;
        const bool later =
            std::any_of(justOpened_.begin() + static_cast<std::ptrdiff_t>(i) + 1, justOpened_.end(),
                        [&](const rh::Ref<ModalDialog>& r) { return r.get() == d; });
        if (!later) {
          other = d;
          break;
        }
      }
      if (other) {
        if (!isWaiting(*dialog)) waiting_.emplace_back(dialog);
        rh::Log::info("Dialog waits: " + dialog->object().path() + " behind " +
                      other->object().path());
        showing_ = true;
        dialog->object().setActive(false);
        showing_ = false;
        continue;
      }
      rh::Log::info("Dialog shown: " + dialog->object().path());
    } else {
      rh::Log::info("Dialog shown: " + dialog->object().path());
      // A primary dialog takes the screen from any waiting one.
      for (size_t j = 0; j < open_.size(); ++j) {
        ModalDialog* shown = open_[j].dialog.get();
        if (shown && shown != dialog && shown->waitsItsTurn) {
          queueFront(*shown, dialog);
          // The loop's ++j wraps this back to 0. The search ends because each pass that restarts
          // has taken a dialog out of open_.
          j = static_cast<size_t>(-1);  // open_ changed: look again from the start
        }
      }
    }
  }
  justOpened_.clear();

  // A waiting dialog does not stay over a level in play.
  const double step = engine.time().realFrameTime;
  for (size_t j = 0; j < open_.size(); ++j) {
    ModalDialog* shown = open_[j].dialog.get();
    // Time counts only in frames marked as in play, and a limit of 0 or less means none. With a
    // limit of 3 and frames of 0.5 s, a lone dialog closes on the sixth such frame; being queued
    // and shown again starts a new entry at 0.
    if (!shown || !shown->waitsItsTurn || shown->secondsInPlay <= 0.0f || !inPlay_) continue;
    open_[j].since += step;
    if (open_[j].since >= shown->secondsInPlay) {
      shown->object().setActive(false);  // logs the close
      j = static_cast<size_t>(-1);
    }
  }

  // The screen is free: the next waiting dialog takes it.
  if (openCount() == 0 && !inPlay_) {
    // Switching a dialog on should bring it into open_ through onEnabled. If it does not, that
    // dialog has already left the queue and the next one is tried, so one that cannot appear does
    // not block the rest.
    while (!waiting_.empty()) {
      rh::Ref<ModalDialog> next = waiting_.front();
      waiting_.pop_front();
      ModalDialog* dialog = next.get();
      if (!dialog) continue;
      showing_ = true;
      dialog->object().setActive(true);
      showing_ = false;
      if (isOpen(*dialog)) {
        rh::Log::info("Dialog shown: " + dialog->object().path());
        break;
      }
    }
  }
}

}  // namespace game
