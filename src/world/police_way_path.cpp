#include "world/police_way_path.h"

#include "platform/engine/scene_object.h"
#include "platform/log/log.h"

namespace game {

void PoliceWayPath::onFirstFrame() {
  if (houseObstacle) houseObstacle->setActive(false);
  if (houseFind) houseFind->setActive(true);
  if (houseInterior) houseInterior->setActive(true);
  for (const rh::ObjectRef& police : policeModels) {
    if (!police) continue;
    // The police are still switched off here, so look through inactive objects too.
    rh::NpcAi* ai = police->getComponentInChildren<rh::NpcAi>(true);
    if (!ai) {
      rh::Log::warning("PoliceWayPath: police model \"" + police->name() + "\" has no NpcAi");
      continue;
    }
    ai->waypoints = wayPoint;
  }
}

}  // namespace game
