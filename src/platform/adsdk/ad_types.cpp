/*
 * Maps the advert enums to short, readable text for messages. Each function returns a string
 * literal, so callers may keep the pointer and must not free it.
 */
#include "platform/adsdk/ad_types.h"

namespace rh {

const char* adFormatName(AdFormat format) {
  switch (format) {
    case AdFormat::Interstitial:
      return "interstitial";
    case AdFormat::Rewarded:
      return "rewarded";
    case AdFormat::Banner:
      return "banner";
    case AdFormat::AppOpen:
      return "app-open";
  }
  // Reached only by a value outside the enumerators, such as one made by a cast. With no default
  // label in the switch, compilers can warn when a new enumerator lacks its case.
  return "?";
}

const char* adEventKindName(AdEventKind kind) {
  switch (kind) {
    case AdEventKind::Loaded:
      return "loaded";
    case AdEventKind::LoadFailed:
      return "load failed";
    case AdEventKind::Displayed:
      return "displayed";
    case AdEventKind::DisplayFailed:
      return "display failed";
    case AdEventKind::Clicked:
      return "clicked";
    case AdEventKind::RevenuePaid:
      return "revenue paid";
    case AdEventKind::Hidden:
      return "hidden";
    case AdEventKind::RewardReceived:
      return "reward received";
  }
  return "?";
}

// None has text too, so an error field can be printed without testing it first.
const char* adErrorMessage(AdError error) {
  switch (error) {
    case AdError::None:
      return "none";
    case AdError::NoFill:
      return "no fill";
    case AdError::Network:
      return "network error";
    case AdError::NotInitialised:
      return "the network is not initialised";
    case AdError::InvalidUnit:
      return "invalid ad unit";
    case AdError::NotReady:
      return "no advert loaded";
    case AdError::AlreadyShowing:
      return "another advert is showing";
    case AdError::DisplayFailed:
      return "the advert failed to display";
  }
  return "?";
}

}  // namespace rh
