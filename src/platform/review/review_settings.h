#pragma once
// How the local store review flow behaves. There is no store here: the flow shows a small
// rating panel, which a headless run answers by itself, and either step can be made to fail so
// that the callers' fallbacks can be tried.
//
// Text form ($RAZEHOLD_REVIEW): comma-separated key=value pairs, any subset, e.g.
//   fail=launch,answer=dismiss,latency=0.1
// Keys: fail (none|request|launch), answer (rate|dismiss|player), stars (1..5, given by a rate
// answer), latency (seconds >= 0 each step takes), after (seconds >= 0 the headless player
// takes to answer the panel).

#include <optional>
#include <string>
#include <string_view>

namespace rh {

enum class ReviewFailure { None, Request, Launch };

// What the player does with the rating panel.
enum class RatingAnswer {
  Rate,     // gives `stars` and submits
  Dismiss,  // closes the panel without rating
  Player,   // nothing automatic: a window host passes on what the person at the screen does
};

struct ReviewSettings {
  ReviewFailure fail = ReviewFailure::None;
  RatingAnswer answer = RatingAnswer::Rate;
  int stars = 5;
  double latency = 0.3;      // real seconds for a request or launch to answer
  double answerAfter = 1.0;  // real seconds from the panel opening to the headless answer
};

std::optional<ReviewSettings> parseReviewSettings(std::string_view text, std::string& error);
// The reason `settings` cannot be used (one line), or empty when they are good.
std::string validateReviewSettings(const ReviewSettings& settings);
// $RAZEHOLD_REVIEW parsed; the defaults when it is unset, or (after an error line) when it is bad.
ReviewSettings reviewSettingsFromEnvironment();

}  // namespace rh
