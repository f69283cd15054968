/*
 * Turns the ad network's settings from key=value text into a struct and back, and checks their
 * ranges. Parsing starts from the struct's defaults, lets applyPair store each pair, then runs the
 * validator once over the finished result. Errors travel as text, with an empty string meaning
 * success, so each step can hand its message straight to the caller. The SDK key takes a separate
 * path, from the environment, and is not part of the settings text.
 */
#include "platform/adsdk/ad_network_settings.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "platform/math/settings_text.h"

namespace rh {
namespace {

// Without a precision argument, to_chars writes the shortest text that reads back as the same
// double, so 0.01 prints as "0.01" and 30.0 as "30". It adds no terminating zero, hence the string
// built from the range up to ptr.
std::string number(double v) {
  char buffer[32];
  auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
  return ec == std::errc() ? std::string(buffer, ptr) : std::string("?");
}

// Applies one key=value pair; returns the error text, empty when it was good. Ranges are
// checked afterwards by validateAdNetworkSettings.
std::string applyPair(std::string_view key, std::string_view value, AdNetworkSettings& s) {
  const std::string quoted = "\"" + std::string(value) + "\"";
  // Stays null for viewer, seed, failure and unknown keys, whose branches return by themselves. A
  // new branch must either set it or return, because the shared number parsing at the end
  // dereferences it.
  double* target = nullptr;
  if (key == "fill") {
    target = &s.fill;
  } else if (key == "latency") {
    target = &s.latency;
  } else if (key == "length") {
    target = &s.adSeconds;
  } else if (key == "close") {
    target = &s.closeAfter;
  } else if (key == "refresh") {
    target = &s.bannerRefresh;
  } else if (key == "revenue") {
    target = &s.revenue;
  } else if (key == "viewer") {
    if (value == "watch") {
      s.viewer = AdViewer::Watch;
    } else if (value == "close") {
      s.viewer = AdViewer::Close;
    } else if (value == "fail") {
      s.viewer = AdViewer::Fail;
    } else if (value == "player") {
      s.viewer = AdViewer::Player;
    } else {
      return "viewer needs watch, close, fail or player, not " + quoted;
    }
    return {};
  } else if (key == "seed") {
    if (!parseWholeNumber(value, s.seed)) return "seed needs a whole number, not " + quoted;
    return {};
  } else if (key == "failure") {
    if (value == "nofill") {
      s.failure = AdLoadFailure::NoFill;
    } else if (value == "network") {
      s.failure = AdLoadFailure::Network;
    } else {
      return "failure needs nofill or network, not " + quoted;
    }
    return {};
  } else {
    return "unknown ad setting \"" + std::string(key) +
           "\" (fill, latency, viewer, seed, failure, length, close, refresh, revenue)";
  }
  if (!parseFiniteNumber(value, *target))
    return std::string(key) + " needs a number, not " + quoted;
  return {};
}

}  // namespace

const char* adViewerName(AdViewer viewer) {
  switch (viewer) {
    case AdViewer::Watch:
      return "watch";
    case AdViewer::Close:
      return "close";
    case AdViewer::Fail:
      return "fail";
    case AdViewer::Player:
      return "player";
  }
  return "?";
}

std::optional<AdNetworkSettings> parseAdNetworkSettings(std::string_view text, std::string& error) {
  AdNetworkSettings s;
  error = applySettingPairs(text, "ad setting", [&](std::string_view key, std::string_view value) {
    return applyPair(key, value, s);
  });
  if (!error.empty()) return std::nullopt;
  // Checked only after the last pair, since close is limited by length: "close=8,length=10" passes
  // in either order, while "close=8" alone fails against the default length of 5.
  error = validateAdNetworkSettings(s);
  if (!error.empty()) return std::nullopt;
  return s;
}

std::string validateAdNetworkSettings(const AdNetworkSettings& s) {
  // The negated form also refuses NaN, which fails both comparisons; "fill < 0 || fill > 1" would
  // let it through.
  if (!(s.fill >= 0.0 && s.fill <= 1.0)) return "fill must be in [0, 1], not " + number(s.fill);
  if (!(s.latency >= 0.0) || !std::isfinite(s.latency)) {
    return "latency must be seconds >= 0, not " + number(s.latency);
  }
  if (!(s.adSeconds > 0.0) || !std::isfinite(s.adSeconds)) {
    return "length must be seconds > 0, not " + number(s.adSeconds);
  }
  // No separate finite check is needed: adSeconds was found finite above, so it bounds closeAfter
  // too.
  if (!(s.closeAfter >= 0.0 && s.closeAfter <= s.adSeconds)) {
    return "close must be seconds in [0, length " + number(s.adSeconds) + "], not " +
           number(s.closeAfter);
  }
  if (!(s.bannerRefresh > 0.0) || !std::isfinite(s.bannerRefresh)) {
    return "refresh must be seconds > 0, not " + number(s.bannerRefresh);
  }
  if (!(s.revenue >= 0.0) || !std::isfinite(s.revenue)) {
    return "revenue must be >= 0, not " + number(s.revenue);
  }
  return {};
}

std::string formatAdNetworkSettings(const AdNetworkSettings& s) {
  return "fill=" + number(s.fill) + ",latency=" + number(s.latency) +
         ",viewer=" + adViewerName(s.viewer) + ",seed=" + std::to_string(s.seed) +
         ",failure=" + (s.failure == AdLoadFailure::NoFill ? "nofill" : "network") +
         ",length=" + number(s.adSeconds) + ",close=" + number(s.closeAfter) +
         ",refresh=" + number(s.bannerRefresh) + ",revenue=" + number(s.revenue);
}

std::string adSdkKeySetting() {
  // getenv gives null for an unset variable, and building a std::string from null is undefined
  // behaviour, hence the test.
  const char* key = std::getenv("RAZEHOLD_AD_SDK_KEY");
  return key ? std::string(key) : std::string();
}

}  // namespace rh
