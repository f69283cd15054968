#pragma once
// A stream of pedestrians (`SPAWNER`): every 1 to 3 s of game time it copies one of eight
// character templates (0-3 female, 4-7 male) near itself, gives the copy a random look and sets
// it walking. The first one comes on the spawner's second frame.

#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/handle.h"

namespace game {

class SPAWNER : public rh::Component {  // NOLINT: the scene files' type name
 public:
  static constexpr int kFirstMaleTemplate = 4;
  static constexpr int kLastTemplate = 7;
  static constexpr float kMostSideOffset = 1.0f;  // metres along the spawner's right axis

  std::vector<rh::ObjectRef> characters;  // eight templates
  float randomTime = 0.0f;                // seconds until the next spawn
  float timeCounter = 0.0f;               // seconds since the last spawn
  float deviation = 0.0f;                 // largest random turn about the vertical axis, in degrees
  int coin = 0;                           // the template chosen last

  void onFrame() override;

  static void describe(rh::FieldTable<SPAWNER>& f) {
    f.field("characters", &SPAWNER::characters);
    f.field("randomTime", &SPAWNER::randomTime);
    f.field("timeCounter", &SPAWNER::timeCounter);
    f.field("deviation", &SPAWNER::deviation);
    f.field("coin", &SPAWNER::coin);
  }

 private:
  void spawn();
};

}  // namespace game
