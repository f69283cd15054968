/*
 * Turns a line of key=value pairs into ReviewSettings, or into a one-line error.
 * reviewSettingsFromEnvironment passes the variable's text to parseReviewSettings, which has
 * applyPair store each pair in a local copy and then runs validateReviewSettings on the result. An
 * empty string means success in both helpers. A failed parse gives back no settings at all, so the
 * environment path falls back to the defaults.
 */
#include "platform/review/review_settings.h"

#include <cmath>
#include <cstdlib>

#include "platform/log/log.h"
#include "platform/math/settings_text.h"

namespace rh {
namespace {

// Checks only that the value has the right form; ranges wait for validateReviewSettings. With
// stars=7 this stores 7 and returns empty, and the later check answers "stars must be 1 to 5, not
// 7".
std::string applyPair(std::string_view key, std::string_view value, ReviewSettings& s) {
  const std::string quoted = "\"" + std::string(value) + "\"";
  if (key == "fail") {
    if (value == "none") {
      s.fail = ReviewFailure::None;
    } else if (value == "request") {
      s.fail = ReviewFailure::Request;
    } else if (value == "launch") {
      s.fail = ReviewFailure::Launch;
    } else {
      return "fail needs none, request or launch, not " + quoted;
    }
  } else if (key == "answer") {
    if (value == "rate") {
      s.answer = RatingAnswer::Rate;
    } else if (value == "dismiss") {
      s.answer = RatingAnswer::Dismiss;
    } else if (value == "player") {
      s.answer = RatingAnswer::Player;
    } else {
      return "answer needs rate, dismiss or player, not " + quoted;
    }
  } else if (key == "stars") {
    if (!parseWholeNumber(value, s.stars)) return "stars needs a whole number, not " + quoted;
  } else if (key == "latency") {
    if (!parseFiniteNumber(value, s.latency)) return "latency needs seconds, not " + quoted;
  } else if (key == "after") {
    if (!parseFiniteNumber(value, s.answerAfter)) return "after needs seconds, not " + quoted;
  } else {
    return "unknown review setting \"" + std::string(key) +
           "\" (fail, answer, stars, latency, after)";
  }
  return {};
}

}  // namespace

std::optional<ReviewSettings> parseReviewSettings(std::string_view text, std::string& error) {
  ReviewSettings s;
  error = applySettingPairs(
      text, "review setting",
      [&](std::string_view key, std::string_view value) { return applyPair(key, value, s); });
  if (!error.empty()) return std::nullopt;
  error = validateReviewSettings(s);
  if (!error.empty()) return std::nullopt;
  return s;
}

std::string validateReviewSettings(const ReviewSettings& s) {
  if (s.stars < 1 || s.stars > 5) return "stars must be 1 to 5, not " + std::to_string(s.stars);
  // The negated comparison also catches NaN, which a plain latency < 0.0 would let through;
  // isfinite then rules out infinity.
  if (!(s.latency >= 0.0) || !std::isfinite(s.latency)) return "latency must be seconds >= 0";
  if (!(s.answerAfter >= 0.0) || !std::isfinite(s.answerAfter)) return "after must be seconds >= 0";
  return {};
}

ReviewSettings reviewSettingsFromEnvironment() {
  const char* text = std::getenv("RAZEHOLD_REVIEW");
  // A variable set to an empty string counts as unset, so it gives the defaults without an error
  // line.
  if (!text || !*text) return {};
  std::string error;
  if (std::optional<ReviewSettings> s = parseReviewSettings(text, error)) return *s;
  Log::error("RAZEHOLD_REVIEW ignored: " + error);
  return {};
}

}  // namespace rh
