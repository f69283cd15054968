/*
 * Casts five parallel rays, one along the shot and four shifted by the margin to both sides, up
 * and down, and refuses the shot as soon as one of them meets a protected character first. A ray
 * that first meets a wall, a prop or a hostile has no say.
 */
#include "bots/safe_shot.h"

#include "bots/shot_targets.h"
#include "platform/engine/scene_object.h"
#include "platform/math/ray.h"
#include "player/line_of_fire.h"

namespace game {

bool lineOfFireClear(rh::PhysicsWorld& world, const glm::vec3& origin, const glm::vec3& direction,
                     float distance, uint32_t layers, const rh::SceneObject& shooter,
                     std::vector<rh::RaycastHit>& scratch) {
  const glm::vec3 dir = glm::normalize(direction);
  glm::vec3 side = glm::cross(dir, glm::vec3(0.0f, 1.0f, 0.0f));
  // Straight up or down, the cross product shrinks to nothing and normalizing it would give NaN,
  // so the x axis stands in.
  side = glm::length(side) > 1e-4f ? glm::normalize(side) : glm::vec3(1.0f, 0.0f, 0.0f);
  const glm::vec3 up = glm::normalize(glm::cross(side, dir));
  const glm::vec3 offsets[] = {glm::vec3(0.0f), side * kLineOfFireMargin, -side * kLineOfFireMargin,
                               up * kLineOfFireMargin, -up * kLineOfFireMargin};
  for (const glm::vec3& offset : offsets) {
    rh::RaycastHit hit;
    if (!firstInLineOfFire(world, rh::Ray{origin + offset, dir}, distance + kLineOfFireMargin,
                           layers, &shooter, scratch, hit)) {
      continue;
    }
    if (const rh::SceneObject* struck = hit.object.get(); struck && isProtectedCharacter(*struck)) {
      return false;
    }
  }
  return true;
}

}  // namespace game
