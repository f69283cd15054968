/*
 * Routes prop reports to the live HUD or level controller, looked up at each report rather than
 * when the handlers are installed.
 */
#include "level/level_reports.h"

#include "level/levels_controller.h"
#include "level/ui_controller.h"
#include "world/prop_reports.h"

namespace game {

void installLevelReports() {
  PropReportReceivers r;
  r.taskPropAdded = [](ItemId itemId) {
    if (UIController* hud = UIController::instence.get()) hud->InitialiseItem(itemId);
  };
  r.taskPropBroke = [](ItemId itemId) {
    if (UIController* hud = UIController::instence.get()) hud->ItemDestroyed(itemId);
  };
  r.waveTargetBroke = [] {
    if (LevelsController* level = LevelsController::instence.get()) {
      // Counted down first, because checkIsLevelComplete returns early while wavesEnemy is above
      // 0.
      level->wavesEnemy -= 1;
      level->checkIsLevelComplete();
    }
  };
  r.controlsOn = [] {
    UIController* hud = UIController::instence.get();
    if (hud) hud->GUIOn();
    // False tells the caller that no HUD was there to switch on.
    return hud != nullptr;
  };
  installPropReportReceivers(r);
}

}  // namespace game
