/*
 * Finds buttons by the operation they are wired to, taps them under a shared click interval, and
 * uses both to answer dialogs that can lie over any screen. answerOverlays() tries the advert, the
 * rating panel, the rating prompt and the popup in that order, and the first handler to return
 * true ends the search. A handler returns true when its dialog holds the screen, even if nothing
 * was tapped. The searches share one buffer, buttons_, which each of them clears and refills.
 */
#include "bots/dialog_driver.h"

#include <algorithm>

#include "platform/adsdk/ad_network.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/review/review_service.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_pointer.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_scripting.h"
#include "ui/generic_popup.h"
#include "ui/rate_us_popup.h"

namespace game {
namespace {

constexpr std::string_view kRateOperation = "btnRateClick";
constexpr std::string_view kLaterOperation = "btnNoClick";

// One matching call among the button's click targets is enough. Without an argument the operation
// name decides alone.
bool wiredTo(const rh::Button& button, std::string_view operation, std::optional<int> argument) {
  return std::any_of(button.onClick.begin(), button.onClick.end(), [&](const rh::TargetCall& c) {
    if (c.operation != operation) return false;
    return !argument || rh::argInt(c.argument.value, -1) == *argument;
  });
}

bool usable(const rh::Button& button) {
  return button.isActiveAndEnabled() && button.isInteractable();
}

// The pointer may hit a child of the button, such as its label, so the walk goes up through the
// parents. A null candidate gives false.
bool isSelfOrInside(const rh::SceneObject* candidate, const rh::SceneObject& object) {
  for (const rh::SceneObject* o = candidate; o; o = o->parent()) {
    if (o == &object) return true;
  }
  return false;
}

}  // namespace

DialogDriver::DialogDriver(rh::Engine& engine) : engine_(engine) {
  buttons_.reserve(32);
}

rh::Button* DialogDriver::findButton(rh::SceneObject& root, std::string_view operation,
                                     std::optional<int> argument) {
  buttons_.clear();
  root.getComponentsInChildren(buttons_);
  for (rh::Button* b : buttons_) {
    if (usable(*b) && wiredTo(*b, operation, argument)) return b;
  }
  return nullptr;
}

rh::Button* DialogDriver::findShownButton(std::string_view operation) {
  buttons_.clear();
  engine_.findComponents(buttons_);
  for (rh::Button* b : buttons_) {
    if (usable(*b) && wiredTo(*b, operation, std::nullopt)) return b;
  }
  return nullptr;
}

rh::Button* DialogDriver::firstButton(rh::SceneObject& root) {
  buttons_.clear();
  root.getComponentsInChildren(buttons_);
  for (rh::Button* b : buttons_) {
    if (usable(*b)) return b;
  }
  return nullptr;
}

// A tap in the middle of the button, as a finger would; a button that did not take it is tried
// again a little later.
DialogDriver::Tap DialogDriver::tap(rh::Button& button) {
  const double now = engine_.time().realTime;
  // After a tap at 10.0 s the next is possible from 10.25 s. Until then the cover is not looked up
  // either, so coveredBy_ keeps its older text.
  if (now < nextClickAt_) return Tap::TooSoon;
  rh::SceneObject& object = button.object();
  // A covered button returns before the interval is started, so the dialog on top can still be
  // tapped in the same frame.
  if (const rh::SceneObject* top = coverOf(button)) {
    coveredBy_ = top->path();
    return Tap::Covered;
  }
  // Set before the click, so a button that refuses it is also left alone for the interval.
  nextClickAt_ = now + kClickInterval;
  if (!rh::clickObject(object)) return Tap::Refused;
  ++taps_;
  // Tapping A, A, B, A adds four to taps_ but three to freshTaps_, because only the last tapped
  // object is remembered.
  if (!(lastTapped_ == rh::ObjectRef(&object))) {
    lastTapped_ = rh::ObjectRef(&object);
    ++freshTaps_;
  }
  return Tap::Landed;
}

const rh::SceneObject* DialogDriver::coverOf(const rh::Button& button) {
  const rh::SceneObject& object = button.object();
  const rh::SceneObject* top =
      rh::UiPointer::of(engine_).objectAt(rh::uiFrameOf(object).rect.centre());
  // If the pointer finds nothing at the centre, the button counts as uncovered and the tap goes
  // ahead.
  return top && !isSelfOrInside(top, object) ? top : nullptr;
}

DialogDriver::Overlay DialogDriver::answerOverlays() {
  Overlay overlay;
  if (answerAdvert(overlay) || answerRatingPanel(overlay) || answerRatingPrompt(overlay) ||
      answerPopup(overlay)) {
    return overlay;
  }
  // answerRatingPrompt may have filled `overlay` before it found its button covered, so a fresh
  // one is returned to report None.
  return {};
}

// Nothing under a full-screen advert can be tapped.
bool DialogDriver::answerAdvert(Overlay& overlay) {
  rh::AdNetwork& network = rh::AdNetwork::of(engine_);
  const std::optional<rh::ShownAd> ad = network.shownAd();
  if (!ad) return false;
  // Noted for every kind of viewer, before the early return below.
  lastAdvertAt_ = engine_.time().realTime;
  overlay.kind = Overlay::Kind::Advert;
  overlay.text = "the advert on screen";
  // Other viewers watch, close or fail the advert by themselves.
  if (network.settings().viewer != rh::AdViewer::Player || !ad->closeable) return true;
  const bool watched = ad->secondsLeft <= 0.0;
  if (watched || plan_.adverts == AutoplayPlan::Adverts::Close) {
    // If the network does not close it, `acted` stays false and the advert still holds the screen,
    // so the next call tries again.
    if (network.closeShownAd()) {
      overlay.acted = true;
      overlay.text = watched ? "close the watched advert" : "close the advert early";
    }
  }
  return true;
}

bool DialogDriver::answerRatingPanel(Overlay& overlay) {
  auto* review = engine_.findService<rh::ReviewService>();
  if (!review || !review->panel().visible) return false;
  overlay.kind = Overlay::Kind::RatingPanel;
  // A headless run's panel answers itself; only one left to the person at the screen is ours.
  if (review->settings().answer != rh::RatingAnswer::Player) {
    overlay.text = "the rating panel";
    return true;
  }
  if (plan_.rating > 0) {
    // The plan's stars are capped at what the panel offers: rate=5 on a panel with maxStars 3
    // selects 3. The selection has to come before the submit.
    review->selectStars(std::min(plan_.rating, review->panel().maxStars));
    review->submitRating();
    overlay.acted = true;
    overlay.text = "give the rating panel its stars";
  } else {
    review->dismissPanel();
    overlay.acted = true;
    overlay.text = "not now to the rating panel";
  }
  return true;
}

bool DialogDriver::answerRatingPrompt(Overlay& overlay) {
  RateUS_Popup* rating = RateUS_Popup::instance.get();
  if (!rating || !rating->isPromptShown()) return false;
  rh::SceneObject& dialog = *rating->popUp;
  const std::string_view operation = plan_.rating > 0 ? kRateOperation : kLaterOperation;
  overlay.kind = Overlay::Kind::RatingPrompt;
  overlay.subject = &dialog;
  overlay.text = "the rating prompt";
  rh::Button* button = findButton(dialog, operation);
  // Under another dialog (a popup over it) the one on top is answered first.
  return !button || tryOverlayButton(button, Overlay::Kind::RatingPrompt, overlay);
}

bool DialogDriver::answerPopup(Overlay& overlay) {
  GenericPopup* popups = GenericPopup::instance.get();
  if (!popups) return false;
  // Only the first shown panel in list order is answered per call.
  for (const GenericPopup::Popup& popup : popups->popups) {
    rh::SceneObject* panel = popup.panel.get();
    if (!panel || !panel->activeInHierarchy()) continue;
    overlay.kind = Overlay::Kind::Popup;
    overlay.subject = panel;
    const rh::Text* description = popup.description.get();
    // The text is a view into the popup's own string, so it must be used before that description
    // changes or goes away.
    overlay.text = description ? std::string_view(description->text) : std::string_view();
    rh::Button* ok = popup.btn_ok.get();
    // The result is ignored: this is the last handler, and a covered popup is still reported as
    // holding the screen.
    if (ok && usable(*ok)) tryOverlayButton(ok, Overlay::Kind::Popup, overlay);
    return true;  // a popup that cannot be closed still holds the screen
  }
  return false;
}

bool DialogDriver::tryOverlayButton(rh::Button* button, Overlay::Kind kind, Overlay& overlay) {
  overlay.kind = kind;
  overlay.button = button;
  // TooSoon and Refused count as handled, so nothing beneath this dialog is tried while its button
  // waits for another tap.
  return tap(*button) != Tap::Covered;
}

}  // namespace game
