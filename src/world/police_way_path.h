#pragma once
// The police's way into the house (`PoliceWayPath`, one per level with police): on its first
// frame it opens the house (the obstacle off, the house objects on) and gives every police
// character the waypoint group to follow.

#include <vector>

#include "platform/character/npc_ai.h"
#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/handle.h"

namespace game {

class PoliceWayPath : public rh::Component {
 public:
  rh::ObjectRef houseObstacle;  // switched off
  rh::ObjectRef houseFind;      // switched on
  rh::ObjectRef houseInterior;  // switched on
  std::vector<rh::ObjectRef> policeModels;
  rh::Ref<rh::WaypointGroup> wayPoint;

  void onFirstFrame() override;

  static void describe(rh::FieldTable<PoliceWayPath>& f) {
    f.field("houseObstacle", &PoliceWayPath::houseObstacle);
    f.field("houseFind", &PoliceWayPath::houseFind);
    f.field("houseInterior", &PoliceWayPath::houseInterior);
    f.field("policeModels", &PoliceWayPath::policeModels);
    f.field("wayPoint", &PoliceWayPath::wayPoint);
  }
};

}  // namespace game
