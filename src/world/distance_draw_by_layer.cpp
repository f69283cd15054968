/*
 * Hands the camera a table of per-layer draw distances each frame, using the camera looked up on
 * the first frame.
 */
#include "world/distance_draw_by_layer.h"

#include "platform/engine/scene_object.h"

namespace game {

void DistanceDrawByLayer::onFirstFrame() {
  camera_ = object().getComponent<rh::Camera>();
}

void DistanceDrawByLayer::onFrame() {
  rh::Camera* camera = camera_.get();
  // Without a camera on this object there is nothing to set.
  if (!camera) return;
  // A fixed array: rebuilt every frame without allocating.
  std::array<float, rh::Camera::kLayerCount> distances{};
  distances[kRoomPropsLayer] = roomPropsDis;
  distances[kRoomWallLayer] = roomWallDis;
  distances[kRoomLightLayer] = roomlightDis;
  camera->layerCullDistances = distances;
}

}  // namespace game
