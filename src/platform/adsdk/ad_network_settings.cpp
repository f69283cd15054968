#include "platform/adsdk/ad_network_settings.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <system_error>

#include "platform/math/text.h"

namespace rh {
namespace {

bool parseNumber(std::string_view text, double& out) {
  if (text.empty()) return false;
  const std::string copy(text);
  char* end = nullptr;
  out = std::strtod(copy.c_str(), &end);
  return end == copy.c_str() + copy.size() && std::isfinite(out);
}

bool parseWhole(std::string_view text, uint64_t& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return !text.empty() && ec == std::errc() && ptr == end;
}

std::string number(double v) {
  char buffer[32];
  auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
  return ec == std::errc() ? std::string(buffer, ptr) : std::string("?");
}

// Applies one key=value pair; returns the error text, empty when it was good. Ranges are
// checked afterwards by validateAdNetworkSettings.
std::string applyPair(std::string_view key, std::string_view value, AdNetworkSettings& s) {
  const std::string quoted = "\"" + std::string(value) + "\"";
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
    if (!parseWhole(value, s.seed)) return "seed needs a whole number, not " + quoted;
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
  if (!parseNumber(value, *target)) return std::string(key) + " needs a number, not " + quoted;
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
  error.clear();
  if (trim(text).empty()) {
    error = "ad settings are empty (expected key=value pairs such as fill=0.5,latency=2)";
    return std::nullopt;
  }
  size_t start = 0;
  while (start <= text.size()) {
    const size_t comma = std::min(text.find(',', start), text.size());
    const std::string_view pair = trim(text.substr(start, comma - start));
    const size_t eq = pair.find('=');
    if (eq == std::string_view::npos || eq == 0) {
      error = "ad setting \"" + std::string(pair) + "\" is not key=value";
      return std::nullopt;
    }
    error = applyPair(trim(pair.substr(0, eq)), trim(pair.substr(eq + 1)), s);
    if (!error.empty()) return std::nullopt;
    start = comma + 1;
  }
  error = validateAdNetworkSettings(s);
  if (!error.empty()) return std::nullopt;
  return s;
}

std::string validateAdNetworkSettings(const AdNetworkSettings& s) {
  if (!(s.fill >= 0.0 && s.fill <= 1.0)) return "fill must be in [0, 1], not " + number(s.fill);
  if (!(s.latency >= 0.0) || !std::isfinite(s.latency)) {
    return "latency must be seconds >= 0, not " + number(s.latency);
  }
  if (!(s.adSeconds > 0.0) || !std::isfinite(s.adSeconds)) {
    return "length must be seconds > 0, not " + number(s.adSeconds);
  }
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
  const char* key = std::getenv("RAZEHOLD_AD_SDK_KEY");
  return key ? std::string(key) : std::string();
}

}  // namespace rh
