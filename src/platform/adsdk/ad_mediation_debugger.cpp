/*
 * Turns a snapshot of the network's state into readable lines, each led by the model's title; it
 * neither asks the network nor writes the log itself.
 */
#include "platform/adsdk/ad_mediation_debugger.h"

namespace rh {
namespace {

const char* yesNo(bool b) {
  return b ? "yes" : "no";
}

}  // namespace

// The order is fixed: header, settings, then the units as the model lists them. Two units give
// four lines; none gives three, as the notice at the end stands in for the missing rows.
std::vector<std::string> mediationDebuggerLines(const MediationDebuggerModel& m) {
  std::vector<std::string> lines;
  lines.push_back(m.title + ": initialised " + yesNo(m.initialised) + ", SDK key given " +
                  yesNo(m.sdkKeyGiven) + ", user consent " + yesNo(m.hasUserConsent) +
                  ", age-restricted " + yesNo(m.ageRestrictedUser) + ", do-not-sell " +
                  yesNo(m.doNotSell));
  lines.push_back(m.title + ": settings " + m.settings);
  if (m.units.empty()) lines.push_back(m.title + ": no ad units yet");
  for (const MediationDebuggerRow& r : m.units) {
    lines.push_back(m.title + ": " + adFormatName(r.format) + " \"" + r.adUnitId + "\" " + r.state +
                    " (requests " + std::to_string(r.loadRequests) + ", fills " +
                    std::to_string(r.fills) + ", failures " + std::to_string(r.failures) +
                    ", shows " + std::to_string(r.shows) + ", last error " +
                    adErrorMessage(r.lastError) + ")");
  }
  return lines;
}

}  // namespace rh
