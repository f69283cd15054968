#pragma once
// How a task prop tells the level about itself: it registers its kind with the HUD's task list
// when it starts, and reports its break to the HUD and to the level controller. Each call skips
// its step when that singleton is not live (the open-world scene has no level controller).

#include "state/item_id.h"

namespace game {

// HUD: one more prop of this kind in the task list.
void registerTaskProp(ItemId itemId);
// HUD: one prop of this kind fewer.
void reportBreakToHud(ItemId itemId);
// Level controller: one prop fewer in the current wave, then the completion check.
void reportBreakToLevel();

}  // namespace game
