#pragma once
// The vocabulary of the ad-mediation layer: advert formats, events, errors, banner positions.

#include <array>
#include <string_view>

#include "platform/engine/fields.h"

namespace rh {

enum class AdFormat { Interstitial, Rewarded, Banner, AppOpen };
inline constexpr int kAdFormatCount = 4;
const char* adFormatName(AdFormat format);

// What the network reports about an advert unit. Banners only report Loaded and LoadFailed.
enum class AdEventKind {
  Loaded,
  LoadFailed,
  Displayed,
  DisplayFailed,
  Clicked,
  RevenuePaid,
  Hidden,
  RewardReceived,  // rewarded adverts watched to the end
};
inline constexpr int kAdEventKindCount = 8;
const char* adEventKindName(AdEventKind kind);

enum class AdError {
  None,
  NoFill,          // the network had no advert for the unit
  Network,         // the request did not get through
  NotInitialised,  // loaded or shown before the network finished initialising
  InvalidUnit,     // empty unit id, or a banner that was never created
  NotReady,        // shown without a loaded advert
  AlreadyShowing,  // another full-screen advert is on screen
  DisplayFailed,   // the advert could not be put on screen
};
const char* adErrorMessage(AdError error);

enum class BannerPosition {
  TopLeft,
  TopCenter,
  TopRight,
  Centered,
  CenterLeft,
  CenterRight,
  BottomLeft,
  BottomCenter,
  BottomRight
};
template <>
struct EnumNames<BannerPosition> {
  static constexpr std::array names{"TopLeft",    "TopCenter",    "TopRight",
                                    "Centered",   "CenterLeft",   "CenterRight",
                                    "BottomLeft", "BottomCenter", "BottomRight"};
};

// The reward a rewarded advert reports. The network's own label and amount; games usually keep
// their own record of what the advert was for.
struct AdReward {
  std::string_view label;
  int amount = 0;
};

// One event as handlers see it. The views stay valid for the duration of the handler call.
struct AdEventInfo {
  AdFormat format = AdFormat::Interstitial;
  AdEventKind kind = AdEventKind::Loaded;
  std::string_view adUnitId;
  AdError error = AdError::None;  // LoadFailed, DisplayFailed
  AdReward reward;                // RewardReceived
  double revenue = 0.0;           // RevenuePaid
};

}  // namespace rh
