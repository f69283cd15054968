#include "world/prop_reports.h"

#include "level/levels_controller.h"
#include "level/ui_controller.h"

namespace game {

void registerTaskProp(ItemId itemId) {
  if (UIController* hud = UIController::instence.get()) hud->InitialiseItem(itemId);
}

void reportBreakToHud(ItemId itemId) {
  if (UIController* hud = UIController::instence.get()) hud->ItemDestroyed(itemId);
}

void reportBreakToLevel() {
  if (LevelsController* level = LevelsController::instence.get()) {
    level->wavesEnemy -= 1;
    level->checkIsLevelComplete();
  }
}

}  // namespace game
