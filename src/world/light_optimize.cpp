/*
 * Looks up the light and the player once, then compares their distance with the limit every frame.
 */
#include "world/light_optimize.h"

#include <glm/glm.hpp>

#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"

namespace game {

void LightOptimize::onFirstFrame() {
  Lightcomponent = object().getComponent<rh::Light>();
  Player = engine().findWithTag("Player");
}

void LightOptimize::onFrame() {
  rh::Light* light = Lightcomponent.get();
  const rh::SceneObject* player = Player.get();
  // If either is missing, the light keeps its present state and Distance its last value.
  if (!light || !player) return;
  Distance = glm::distance(player->transform().position(), transform().position());
  if (Distance < availableDistance) {
    light->setEnabled(true);
  } else if (Distance > availableDistance) {
    light->setEnabled(false);
  }
}

}  // namespace game
