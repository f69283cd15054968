#pragma once
// Connects the world's prop reports (task props, wave targets, the end of the opening
// cut-scene) to the HUD and the level controller.

namespace game {

// Installs the receivers of world/prop_reports.h. Each skips its step when the HUD or the
// controller it needs is not live. Safe to call more than once.
void installLevelReports();

}  // namespace game
