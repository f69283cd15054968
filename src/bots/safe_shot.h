#pragma once
// The bots' own rule before they fire: the shot's line and four lines beside it, a hand's width
// off, may not meet a protected character (see isProtectedCharacter) first, before `distance`.
// The lines beside it keep the bot from hitting someone who steps into the line in the very
// frame the shot is fired. What each line meets first is the game's own line-of-fire test
// (player/line_of_fire.h).

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "platform/physics/physics_types.h"

namespace rh {
class PhysicsWorld;
class SceneObject;
}  // namespace rh

namespace game {

inline constexpr float kLineOfFireMargin = 0.12f;  // metres around the line kept clear

// `shooter`'s own colliders are passed through, as the weapon's rays do.
bool lineOfFireClear(rh::PhysicsWorld& world, const glm::vec3& origin, const glm::vec3& direction,
                     float distance, uint32_t layers, const rh::SceneObject& shooter,
                     std::vector<rh::RaycastHit>& scratch);

}  // namespace game
