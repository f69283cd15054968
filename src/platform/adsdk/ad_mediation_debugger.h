#pragma once
// The mediation debugger's panel: the network's state and every ad unit it has seen. A plain
// model, so a window host can draw it; headless runs write it to the log.

#include <string>
#include <vector>

#include "platform/adsdk/ad_types.h"

namespace rh {

struct MediationDebuggerRow {
  AdFormat format = AdFormat::Interstitial;
  std::string adUnitId;
  // Full-screen: "idle", "loading", "ready", "failed" or "showing". Banners: "not created", or
  // "idle", "loading", "loaded" or "failed", then ", visible" or ", hidden".
  std::string state;
  int loadRequests = 0;
  int fills = 0;
  int failures = 0;
  int shows = 0;
  AdError lastError = AdError::None;
};

struct MediationDebuggerModel {
  std::string title = "Mediation debugger (local network)";
  bool initialised = false;
  bool sdkKeyGiven = false;
  bool hasUserConsent = false;
  bool ageRestrictedUser = false;
  bool doNotSell = false;
  std::string settings;                     // formatAdNetworkSettings
  std::vector<MediationDebuggerRow> units;  // in the order the network first saw them
};

// The panel as log lines: a header, the settings, then one line per unit.
std::vector<std::string> mediationDebuggerLines(const MediationDebuggerModel& model);

}  // namespace rh
