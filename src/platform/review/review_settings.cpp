#include "platform/review/review_settings.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <system_error>

#include "platform/log/log.h"
#include "platform/math/text.h"

namespace rh {
namespace {

bool parseSeconds(std::string_view text, double& out) {
  if (text.empty()) return false;
  const std::string copy(text);
  char* end = nullptr;
  out = std::strtod(copy.c_str(), &end);
  return end == copy.c_str() + copy.size() && std::isfinite(out);
}

bool parseStars(std::string_view text, int& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return !text.empty() && ec == std::errc() && ptr == end;
}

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
    if (!parseStars(value, s.stars)) return "stars needs a whole number, not " + quoted;
  } else if (key == "latency") {
    if (!parseSeconds(value, s.latency)) return "latency needs seconds, not " + quoted;
  } else if (key == "after") {
    if (!parseSeconds(value, s.answerAfter)) return "after needs seconds, not " + quoted;
  } else {
    return "unknown review setting \"" + std::string(key) +
           "\" (fail, answer, stars, latency, after)";
  }
  return {};
}

}  // namespace

std::optional<ReviewSettings> parseReviewSettings(std::string_view text, std::string& error) {
  ReviewSettings s;
  error.clear();
  if (trim(text).empty()) {
    error = "review settings are empty (expected key=value pairs such as fail=launch)";
    return std::nullopt;
  }
  size_t start = 0;
  while (start <= text.size()) {
    const size_t comma = std::min(text.find(',', start), text.size());
    const std::string_view pair = trim(text.substr(start, comma - start));
    const size_t eq = pair.find('=');
    if (eq == std::string_view::npos || eq == 0) {
      error = "review setting \"" + std::string(pair) + "\" is not key=value";
      return std::nullopt;
    }
    error = applyPair(trim(pair.substr(0, eq)), trim(pair.substr(eq + 1)), s);
    if (!error.empty()) return std::nullopt;
    start = comma + 1;
  }
  error = validateReviewSettings(s);
  if (!error.empty()) return std::nullopt;
  return s;
}

std::string validateReviewSettings(const ReviewSettings& s) {
  if (s.stars < 1 || s.stars > 5) return "stars must be 1 to 5, not " + std::to_string(s.stars);
  if (!(s.latency >= 0.0) || !std::isfinite(s.latency)) return "latency must be seconds >= 0";
  if (!(s.answerAfter >= 0.0) || !std::isfinite(s.answerAfter)) return "after must be seconds >= 0";
  return {};
}

ReviewSettings reviewSettingsFromEnvironment() {
  const char* text = std::getenv("RAZEHOLD_REVIEW");
  if (!text || !*text) return {};
  std::string error;
  if (std::optional<ReviewSettings> s = parseReviewSettings(text, error)) return *s;
  Log::error("RAZEHOLD_REVIEW ignored: " + error);
  return {};
}

}  // namespace rh
