#pragma once
// On a camera: room props (layer 22), room walls (23) and room lights (25) are not drawn beyond
// their own distances; every other layer reaches the camera's far plane. The table is given to
// the camera every frame, so changes to the distances apply at once.

#include <array>

#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/handle.h"
#include "platform/media/camera.h"

namespace game {

class DistanceDrawByLayer : public rh::Component {
 public:
  static constexpr int kRoomPropsLayer = 22;
  static constexpr int kRoomWallLayer = 23;
  static constexpr int kRoomLightLayer = 25;

  float roomPropsDis = 50.0f;
  float roomWallDis = 150.0f;
  float roomlightDis = 50.0f;

  void onFirstFrame() override;
  void onFrame() override;

  static void describe(rh::FieldTable<DistanceDrawByLayer>& f) {
    f.field("roomPropsDis", &DistanceDrawByLayer::roomPropsDis);
    f.field("roomWallDis", &DistanceDrawByLayer::roomWallDis);
    f.field("roomlightDis", &DistanceDrawByLayer::roomlightDis);
  }

 private:
  rh::Ref<rh::Camera> camera_;  // this object's camera, looked up once
};

}  // namespace game
