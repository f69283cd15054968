#pragma once
// The store review API: request a review flow, then launch it with the info the request gave.
// Both steps are asynchronous: each returns an operation that a timed sequence can wait for,
// and takes an optional completion callback. Completions happen on the engine's main thread,
// in this system's frame-begin phase, never inside the call that started the step.
//
// There is no store here: launching shows the rating panel (panel()), which a headless run
// answers by itself after ReviewSettings::answerAfter seconds, and a window host answers with
// what the person at the screen does. As with a real store, the launch's result does not say
// whether the player rated; it only says whether the flow ran.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/engine/engine_system.h"
#include "platform/engine/sequence.h"
#include "platform/review/rating_panel.h"
#include "platform/review/review_settings.h"

namespace rh {

class Engine;

enum class ReviewError {
  None,
  ServiceUnavailable,  // the request could not reach the store
  InvalidRequest,      // launched with an info that was not issued, or already used
  LaunchFailed,        // the flow could not be shown
};
const char* reviewErrorMessage(ReviewError error);

// What a successful request hands over for the launch; good for one launch.
struct ReviewInfo {
  uint64_t token = 0;
};

class ReviewOperation : public AsyncOperation {
 public:
  bool isDone() const override { return done_; }
  float progress() const override { return done_ ? 1.0f : 0.0f; }
  ReviewError error() const { return error_; }
  bool succeeded() const { return done_ && error_ == ReviewError::None; }
  // A finished, successful request's info; nullopt otherwise.
  const std::optional<ReviewInfo>& reviewInfo() const { return info_; }

 private:
  friend class ReviewService;
  bool done_ = false;
  ReviewError error_ = ReviewError::None;
  std::optional<ReviewInfo> info_;
};

class ReviewService : public EngineSystem {
 public:
  using Completion = std::function<void(const ReviewOperation&)>;

  ReviewService(Engine& engine, ReviewSettings settings);
  // With the settings of the environment (see review_settings.h).
  explicit ReviewService(Engine& engine);

  // The engine's service, installed on first use with reviewSettingsFromEnvironment().
  static ReviewService& of(Engine& engine);

  // Applies from the next frame on, to steps under way too. Bad settings are refused with an
  // error line (false).
  bool setSettings(const ReviewSettings& settings);
  const ReviewSettings& settings() const { return settings_; }

  std::shared_ptr<ReviewOperation> requestReviewFlow(Completion done = {});
  // One launch at a time: a second one while the first runs fails with InvalidRequest.
  std::shared_ptr<ReviewOperation> launchReviewFlow(const ReviewInfo& info, Completion done = {});

  const RatingPanelModel& panel() const { return panel_; }
  // The person at the screen (window hosts). False while the panel is closed or for a star
  // count outside 1..maxStars (with a warning); submitting needs a chosen star count.
  bool selectStars(int stars);
  bool submitRating();
  bool dismissPanel();

  // Every rating submitted through the panel, oldest first.
  const std::vector<int>& ratings() const { return ratings_; }

  void onFrameBegin(Engine& engine) override;

 private:
  struct Step {
    std::shared_ptr<ReviewOperation> op;
    Completion done;
    double due = 0.0;
    bool isRequest = true;
    ReviewError rejection = ReviewError::None;  // answered with this error when due
  };
  enum class PanelAnswer { None, Submitted, Dismissed };

  double now() const;
  void finish(Step& step, ReviewError error);
  void finishRequests(double time);
  void advanceLaunch(double time);
  void answerPanel(PanelAnswer answer);

  Engine& engine_;
  ReviewSettings settings_;
  std::vector<Step> requests_;
  std::vector<Step> finishing_;  // requests being completed this frame
  std::optional<Step> launch_;
  bool panelOpen_ = false;
  double panelOpenedAt_ = 0.0;
  PanelAnswer answer_ = PanelAnswer::None;
  RatingPanelModel panel_;
  std::vector<int> ratings_;
  uint64_t nextToken_ = 1;
  std::vector<uint64_t> unusedTokens_;
};

}  // namespace rh
