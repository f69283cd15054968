#pragma once
// Small look-ups the autopilot's scene handlers share.

#include "platform/character/player_character.h"
#include "platform/engine/engine.h"
#include "platform/engine/handle.h"
#include "platform/engine/scene_object.h"

namespace game {

inline bool isShown(const rh::ObjectRef& object) {
  const rh::SceneObject* o = object.get();
  return o && o->activeInHierarchy();
}

// The object tagged "Player", else any player in the scene.
inline rh::PlayerCharacter* findPlayer(rh::Engine& engine) {
  if (const rh::SceneObject* o = engine.findWithTag("Player")) {
    if (auto* p = o->getComponent<rh::PlayerCharacter>()) return p;
  }
  return engine.findComponent<rh::PlayerCharacter>();
}

}  // namespace game
