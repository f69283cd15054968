#pragma once
// A light that is only on while the player is near: closer than availableDistance switches it
// on, farther switches it off, and exactly at the distance it stays as it is.

#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/handle.h"
#include "platform/media/light.h"

namespace game {

class LightOptimize : public rh::Component {
 public:
  float availableDistance = 20.0f;
  float Distance = 0.0f;  // last measured player-to-light distance
  rh::Ref<rh::Light> Lightcomponent;
  rh::ObjectRef Player;  // the object tagged "Player"

  void onFirstFrame() override;
  void onFrame() override;

  static void describe(rh::FieldTable<LightOptimize>& f) {
    f.field("availableDistance", &LightOptimize::availableDistance);
  }
};

}  // namespace game
