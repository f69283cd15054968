#pragma once
// How a task prop tells the level about itself: it registers its kind with the HUD's task list
// when it starts, and reports its break to the HUD and to the level controller. The level sits
// above the world, so it installs the receivers at start-up (installLevelReports); a report with
// no receiver is dropped, as is one whose HUD or controller is not live (the open-world scene
// has no level controller).

#include "state/item_id.h"

namespace game {

// HUD: one more prop of this kind in the task list.
void registerTaskProp(ItemId itemId);
// HUD: one prop of this kind fewer.
void reportBreakToHud(ItemId itemId);
// Level controller: one prop fewer in the current wave, then the completion check.
void reportBreakToLevel();
// HUD: back on after the opening cut-scene (ControlsOn). False when there is no HUD to show.
bool reportControlsOn();

// The level's side of the reports above; an unset one drops its report (reportControlsOn then
// answers false).
struct PropReportReceivers {
  void (*taskPropAdded)(ItemId itemId) = nullptr;
  void (*taskPropBroke)(ItemId itemId) = nullptr;
  void (*waveTargetBroke)() = nullptr;
  bool (*controlsOn)() = nullptr;
};
void installPropReportReceivers(const PropReportReceivers& receivers);

}  // namespace game
