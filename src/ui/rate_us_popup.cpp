/*
 * Counts calls to CheckRateUS, activates the rating dialog once enough have passed, and runs the
 * review flow as a sequence that waits for two store operations in turn. The static instance
 * reference decides which object stays across scene loads. The stored rated flag ends the counting
 * for good, so a rated game returns from CheckRateUS before anything changes.
 */
#include "ui/rate_us_popup.h"

#include "platform/browser/browser.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/log/log.h"
#include "platform/store/key_value_store.h"

namespace game {

RateUS_Popup::RateUS_Popup() {
  defineOperation("CheckRateUS", [this](const rh::MessageArg&) { CheckRateUS(); });
  defineOperation("btnRateClick", &RateUS_Popup::btnRateClick);
  defineOperation("btnNoClick", &RateUS_Popup::btnNoClick);
}

void RateUS_Popup::describe(rh::FieldTable<RateUS_Popup>& f) {
  f.field("displayPopupAfter", &RateUS_Popup::displayPopupAfter);
  f.field("popUp", &RateUS_Popup::popUp);
  f.field("appStoreHost", &RateUS_Popup::appStoreHost);
  f.field("applicationId", &RateUS_Popup::applicationId);
  f.field("rateUScount", &RateUS_Popup::rateUScount);
}

void RateUS_Popup::onCreated() {
  if (!instance) {
    instance = this;
    engine().keepAcrossLoads(object());
  } else if (instance.get() != this) {
    engine().destroy(object());
  }
  reviewManager_ = &rh::ReviewService::of(engine());
}

void RateUS_Popup::onDestroyed() {
  // A duplicate that is being destroyed must not clear the reference to the surviving prompt.
  if (instance.get() == this) instance = nullptr;
}

bool RateUS_Popup::isRated() const {
  return engine().store().getInt(kIsRatedKey, 0) == 1;
}

void RateUS_Popup::setIsRated(bool rated) {
  rh::KeyValueStore& store = engine().store();
  store.setInt(kIsRatedKey, rated ? 1 : 0);
  store.save();  // a rating must not be asked for again after a crash
}

bool RateUS_Popup::CheckRateUS() {
  if (isRated()) return false;
  rateUScount += 1;
  // The comparison lets exactly displayPopupAfter calls pass: with 3, calls one to three return
  // false, and the fourth resets the count and goes on to the dialog.
  if (rateUScount <= displayPopupAfter) return false;
  rateUScount = 0;
  if (rh::SceneObject* dialog = popUp.get()) {
    dialog->setActive(true);
  } else {
    rh::Log::warning("RateUS_Popup: popUp is not set; the rating dialog cannot show");
  }
  return true;
}

void RateUS_Popup::btnRateClick() {
  startSequence(reviewSequence());
  // Stored without waiting for the flow's outcome, so a failed review also ends the prompting.
  setIsRated(true);
  if (rh::SceneObject* dialog = popUp.get()) dialog->setActive(false);
}

void RateUS_Popup::btnNoClick() {
  if (rh::SceneObject* dialog = popUp.get()) dialog->setActive(false);
}

std::string RateUS_Popup::storeDetailsAddress() const {
  return appStoreHost + std::string(kDetailsPagePath) + applicationId;
}

void RateUS_Popup::openStorePage() {
  rh::openInBrowser(storeDetailsAddress());
}

rh::Sequence RateUS_Popup::reviewSequence() {
  rh::Log::info(kReviewStarted);
  if (!reviewManager_) reviewManager_ = &rh::ReviewService::of(engine());
  const std::shared_ptr<rh::ReviewOperation> request = reviewManager_->requestReviewFlow();
  co_await rh::waitFor(request);
  // Success alone is not enough, because the launch step needs the review info; a request without
  // it also leads to the store page.
  if (!request->succeeded() || !request->reviewInfo()) {
    rh::Log::error(kRequestFailed);
    openStorePage();
    co_return;
  }
  pendingReviewInfo_ = request->reviewInfo();
  const std::shared_ptr<rh::ReviewOperation> launch =
      reviewManager_->launchReviewFlow(*pendingReviewInfo_);
  co_await rh::waitFor(launch);
  // Cleared before the result is looked at, so hasPendingReviewInfo() turns false after a failed
  // launch too.
  pendingReviewInfo_.reset();
  if (!launch->succeeded()) {
    rh::Log::error(kLaunchFailed);
    openStorePage();
  }
}

}  // namespace game
