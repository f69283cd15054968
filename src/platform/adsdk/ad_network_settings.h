#pragma once
// How the local ad network behaves: how often loads fill, how long answers take, what the
// "player" does with a shown advert, and the seed that makes all of it repeatable.
//
// Text form (the host's --ads option): comma-separated key=value pairs, any subset, e.g.
//   fill=0.5,latency=2,viewer=close,seed=7
// Keys: fill (0..1), latency (seconds >= 0), viewer (watch|close|fail|player), seed (whole
// number), failure (nofill|network), length (advert seconds > 0), close (seconds until the
// close button appears, 0..length), refresh (banner refresh seconds > 0), revenue (>= 0).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rh {

// What the player does with a shown full-screen advert.
enum class AdViewer {
  Watch,   // watches to the end, then closes it (a rewarded advert pays out)
  Close,   // closes it as soon as the close button appears (no reward)
  Fail,    // the advert fails to display
  Player,  // nothing automatic: a window host closes it when the person at the screen does
};
const char* adViewerName(AdViewer viewer);

// The error an unfilled load reports.
enum class AdLoadFailure { NoFill, Network };

struct AdNetworkSettings {
  double fill = 1.0;     // chance that a load gets an advert
  double latency = 0.5;  // real seconds from a request to its answer (loads, initialisation)
  AdViewer viewer = AdViewer::Watch;
  uint64_t seed = 1;
  AdLoadFailure failure = AdLoadFailure::NoFill;
  double adSeconds = 5.0;       // length of a full-screen advert
  double closeAfter = 2.0;      // seconds until its close button appears
  double bannerRefresh = 30.0;  // seconds between automatic banner reloads
  double revenue = 0.01;        // reported with each shown advert
};

// Starts from the defaults and applies the pairs in `text`. nullopt with a one-line `error`
// for an unknown key, a bad value or a close time longer than the advert.
std::optional<AdNetworkSettings> parseAdNetworkSettings(std::string_view text, std::string& error);
// The reason `settings` cannot be used (one line), or empty when they are good.
std::string validateAdNetworkSettings(const AdNetworkSettings& settings);
std::string formatAdNetworkSettings(const AdNetworkSettings& settings);

// The SDK key is configuration, never part of the code: $RAZEHOLD_AD_SDK_KEY, else empty
// (which the local network accepts).
std::string adSdkKeySetting();

}  // namespace rh
