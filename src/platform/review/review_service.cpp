/*
 * Runs a two-step review flow on the engine's frame clock. A request waits in a queue until due,
 * then yields a one-use token; a launch spends that token, waits in its own single slot and opens
 * the rating panel. The panel's answer, from the settings or from the host's calls, is only
 * recorded when given; the next frame pass that sees it completes the launch. Each frame handles
 * requests before the launch.
 */
#include "platform/review/review_service.h"

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/log/log.h"

namespace rh {
namespace {

// Absorbs rounding in summed times: a step due at 0.1 + 0.2 (0.30000000000000004) still counts as
// due at time 0.3.
constexpr double kTimeEpsilon = 1e-9;

}  // namespace

const char* reviewErrorMessage(ReviewError error) {
  switch (error) {
    case ReviewError::None:
      return "none";
    case ReviewError::ServiceUnavailable:
      return "the review service is not available";
    case ReviewError::InvalidRequest:
      return "invalid review request";
    case ReviewError::LaunchFailed:
      return "the review flow could not be shown";
  }
  return "?";
}

ReviewService::ReviewService(Engine& engine)
    : ReviewService(engine, reviewSettingsFromEnvironment()) {}

ReviewService::ReviewService(Engine& engine, ReviewSettings settings)
    : EngineSystem(SystemOrder::Review), engine_(engine) {
  // Goes through the same validation as later changes; if refused, settings_ keeps its default
  // values.
  setSettings(settings);
}

ReviewService& ReviewService::of(Engine& engine) {
  return engine.service<ReviewService>();
}

bool ReviewService::setSettings(const ReviewSettings& settings) {
  const std::string error = validateReviewSettings(settings);
  if (!error.empty()) {
    Log::error("Review: settings refused: " + error);
    return false;
  }
  settings_ = settings;
  return true;
}

double ReviewService::now() const {
  return engine_.time().realTime;
}

std::shared_ptr<ReviewOperation> ReviewService::requestReviewFlow(Completion done) {
  auto op = std::make_shared<ReviewOperation>();
  requests_.push_back({op, std::move(done), now() + settings_.latency, true, ReviewError::None});
  return op;
}

std::shared_ptr<ReviewOperation> ReviewService::launchReviewFlow(const ReviewInfo& info,
                                                                 Completion done) {
  auto op = std::make_shared<ReviewOperation>();
  const auto token = std::find(unusedTokens_.begin(), unusedTokens_.end(), info.token);
  // A refusal leaves the token unspent, so an info refused because another launch is running can
  // be used afterwards. Tokens start at 1, so a default ReviewInfo (token 0) never matches.
  if (launch_ || token == unusedTokens_.end()) {
    Log::warning(launch_ ? "Review: a review flow is already running; launch refused"
                         : "Review: launched with a review info that was not issued or was used");
    // Answered on the next frame like every other completion, never from inside this call.
    requests_.push_back({op, std::move(done), now(), false, ReviewError::InvalidRequest});
    return op;
  }
  unusedTokens_.erase(token);
  launch_ = Step{op, std::move(done), now() + settings_.latency, false, ReviewError::None};
  panelOpen_ = false;
  answer_ = PanelAnswer::None;
  return op;
}

void ReviewService::finish(Step& step, ReviewError error) {
  // The result is stored before the callback runs, so the callback sees a finished operation.
  step.op->done_ = true;
  step.op->error_ = error;
  if (step.done) step.done(*step.op);
}

void ReviewService::onFrameBegin(Engine&) {
  const double time = now();
  finishRequests(time);
  advanceLaunch(time);
}

void ReviewService::finishRequests(double time) {
  if (requests_.empty()) return;
  // Due steps move out first: their callbacks may start new steps.
  for (size_t i = 0; i < requests_.size();) {
    if (time + kTimeEpsilon >= requests_[i].due) {
      // After the erase the next step sits at index i, so i advances only when a step stays. Order
      // is kept.
      finishing_.push_back(std::move(requests_[i]));
      requests_.erase(requests_.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
  for (Step& step : finishing_) {
    ReviewError error = step.rejection;
    // Refused launches share this queue with isRequest false and a preset error, so they pass
    // through without being issued a token.
    if (error == ReviewError::None && step.isRequest) {
      if (settings_.fail == ReviewFailure::Request) {
        error = ReviewError::ServiceUnavailable;
      } else {
        const uint64_t token = nextToken_++;
        unusedTokens_.push_back(token);
        step.op->info_ = ReviewInfo{token};
      }
    }
    finish(step, error);
  }
  finishing_.clear();
}

void ReviewService::advanceLaunch(double time) {
  if (!launch_) return;
  if (!panelOpen_) {
    if (time + kTimeEpsilon < launch_->due) return;
    if (settings_.fail == ReviewFailure::Launch) {
      Step step = std::move(*launch_);
      launch_.reset();
      finish(step, ReviewError::LaunchFailed);
      return;
    }
    panelOpen_ = true;
    panelOpenedAt_ = time;
    // A fresh model clears the stars of the previous launch, so submitRating() fails until a new
    // choice is made.
    panel_ = RatingPanelModel{};
    panel_.visible = true;
    Log::info("Review: rating panel shown");
    return;  // answered on a later frame at the earliest
  }
  // An answer the host already gave wins over the automatic one. Opened at 10 s with answerAfter
  // 2, the panel answers itself on the first frame from 12 s on.
  if (answer_ == PanelAnswer::None && settings_.answer != RatingAnswer::Player &&
      time + kTimeEpsilon >= panelOpenedAt_ + settings_.answerAfter) {
    if (settings_.answer == RatingAnswer::Rate) {
      panel_.stars = settings_.stars;
      answerPanel(PanelAnswer::Submitted);
    } else {
      answerPanel(PanelAnswer::Dismissed);
    }
  }
  if (answer_ == PanelAnswer::None) return;
  panelOpen_ = false;
  // The slot is emptied before finish() so that the completion callback can launch again without
  // being refused as a second flow.
  Step step = std::move(*launch_);
  launch_.reset();
  finish(step, ReviewError::None);
}

void ReviewService::answerPanel(PanelAnswer answer) {
  answer_ = answer;
  // Hiding the panel makes further host calls return false, so one launch adds at most one rating,
  // even before the next frame completes it.
  panel_.visible = false;
  if (answer == PanelAnswer::Submitted) {
    ratings_.push_back(panel_.stars);
    Log::info("Review: rated " + std::to_string(panel_.stars) + " of " +
              std::to_string(panel_.maxStars) + " stars");
  } else {
    Log::info("Review: rating panel dismissed");
  }
}

bool ReviewService::selectStars(int stars) {
  if (!panel_.visible) return false;
  if (stars < 1 || stars > panel_.maxStars) {
    Log::warning("Review: " + std::to_string(stars) + " stars is not a rating (1 to " +
                 std::to_string(panel_.maxStars) + ")");
    return false;
  }
  panel_.stars = stars;
  return true;
}

bool ReviewService::submitRating() {
  if (!panel_.visible || panel_.stars == 0) return false;
  answerPanel(PanelAnswer::Submitted);
  return true;
}

bool ReviewService::dismissPanel() {
  if (!panel_.visible) return false;
  answerPanel(PanelAnswer::Dismissed);
  return true;
}

}  // namespace rh
