#pragma once
// The rating prompt. It counts completed levels and, every few of them, shows a dialog whose
// rate button starts the store's in-app review flow; when that flow fails at either step the
// game's details page on the app store opens instead. One lives for the whole process: the
// first one created survives scene loads and any later one removes its own object.
//
// "isRated" (int, 0 until the player presses rate, then 1 for good) is kept in the key-value
// store; the completion count is not, so it starts at 0 with every start of the game.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/handle.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/sequence.h"
#include "platform/review/review_service.h"

namespace game {

class RateUS_Popup : public rh::Component {  // NOLINT: the scene files' type name
 public:
  static constexpr std::string_view kIsRatedKey = "isRated";
  static constexpr std::string_view kDetailsPagePath = "/store/apps/details?id=";
  static constexpr std::string_view kReviewStarted = "Review started";
  static constexpr std::string_view kRequestFailed =
      "Error in Ingame rateus taking player to store_1";
  static constexpr std::string_view kLaunchFailed =
      "Error in Ingame rateus taking player to store_2";

  // The rating prompt of this run of the game.
  inline static rh::Ref<RateUS_Popup> instance;

  // Set in the scene.
  int displayPopupAfter = 3;  // completions to let pass before the dialog shows
  rh::ObjectRef popUp;        // the rating dialog
  // Where the game's details page lives (configuration): host + path + application id.
  std::string appStoreHost = "https://apps.example.com";
  std::string applicationId = "com.kestrane.razehold";

  // Completions counted since the dialog last showed; not saved.
  int rateUScount = 0;

  RateUS_Popup();
  static void describe(rh::FieldTable<RateUS_Popup>& f);

  void onCreated() override;
  void onDestroyed() override;

  // "isRated" holds 1.
  bool isRated() const;
  void setIsRated(bool rated);  // writes 1 or 0 and saves the store

  // Counts one completed level; shows the dialog when due. True when it was shown.
  bool CheckRateUS();
  // The dialog's rate button: the review flow starts, the game counts as rated at once, and
  // the dialog closes.
  void btnRateClick();
  void btnNoClick();

  // The game's page on the app store, opened when the review flow fails.
  std::string storeDetailsAddress() const;
  // Whether the rating dialog is on screen.
  bool isPromptShown() const {
    const rh::SceneObject* dialog = popUp.get();
    return dialog && dialog->activeInHierarchy();
  }
  // Whether a review flow is between its two steps (holds the request's info).
  bool hasPendingReviewInfo() const { return pendingReviewInfo_.has_value(); }

 private:
  rh::Sequence reviewSequence();
  void openStorePage();

  rh::ReviewService* reviewManager_ = nullptr;  // the engine's review service
  std::optional<rh::ReviewInfo> pendingReviewInfo_;
};

}  // namespace game
