/*
 * Keeps one set of receiver function pointers and forwards each report to its pointer, if set.
 */
#include "world/prop_reports.h"

namespace game {
namespace {

// Built on first use, so the set exists however early a caller asks for it.
PropReportReceivers& receivers() {
  static PropReportReceivers installed;
  return installed;
}

}  // namespace

// Replaces the whole set: a pointer left null in `r` also clears the receiver installed before.
void installPropReportReceivers(const PropReportReceivers& r) {
  receivers() = r;
}

void registerTaskProp(ItemId itemId) {
  if (auto* added = receivers().taskPropAdded) added(itemId);
}

void reportBreakToHud(ItemId itemId) {
  if (auto* broke = receivers().taskPropBroke) broke(itemId);
}

void reportBreakToLevel() {
  if (auto* broke = receivers().waveTargetBroke) broke();
}

bool reportControlsOn() {
  auto* controlsOn = receivers().controlsOn;
  return controlsOn && controlsOn();
}

}  // namespace game
