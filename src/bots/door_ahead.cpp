#include "bots/door_ahead.h"

#include <cmath>

#include "platform/character/character_raycast.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/house/house.h"
#include "platform/math/ray.h"
#include "platform/media/clip_player.h"
#include "platform/physics/physics_world.h"
#include "world/door.h"

namespace game {
namespace {

// Past a door leaf, the next ray starts this far beyond where the last one met it.
constexpr float kStepPast = 0.02f;
// A house has a handful of doors in a row at most.
constexpr int kMostDoorsInARow = 4;

float flatDistance(const glm::vec3& a, const glm::vec3& b) {
  return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
}

}  // namespace

Door* openableDoorOf(const rh::SceneObject* struck) {
  if (!struck || !struck->compareTag("Door")) return nullptr;
  for (const rh::SceneObject* o = struck; o; o = o->parent()) {
    if (Door* door = o->getComponent<Door>()) {
      return !door->opened && !door->lockedByHouse() ? door : nullptr;
    }
  }
  return nullptr;
}

namespace {

// The door whose leaf `struck` is, when the walker may count on passing it: closed and free to
// open, or swinging open now (out of the way by the time the walker gets there).
const Door* passableDoorOf(const rh::SceneObject* struck) {
  if (!struck || !struck->compareTag("Door")) return nullptr;
  for (const rh::SceneObject* o = struck; o; o = o->parent()) {
    if (const Door* door = o->getComponent<Door>()) {
      if (door->lockedByHouse()) return nullptr;
      if (!door->opened) return door;
      const auto* clips = o->getComponent<rh::ClipPlayer>();
      return clips && clips->isPlaying("DoorOpen") ? door : nullptr;
    }
  }
  return nullptr;
}

}  // namespace

bool nearestHitPastDoors(rh::PhysicsWorld& world, const rh::Ray& ray, float length, uint32_t layers,
                         const rh::SceneObject* walker, std::vector<rh::RaycastHit>& scratch,
                         rh::RaycastHit& hit) {
  rh::Ray next = ray;
  float left = length;
  for (int i = 0; i <= kMostDoorsInARow && left > 0.0f; ++i) {
    if (!rh::nearestHitIgnoring(world, next, left, layers, walker, scratch, hit)) return false;
    if (!passableDoorOf(hit.object.get())) {
      hit.distance += length - left;
      return true;
    }
    const float advance = hit.distance + kStepPast;
    next.origin += next.direction * advance;
    left -= advance;
  }
  return false;
}

bool anotherDoorWithinReach(rh::Engine& engine, const Door& door, const glm::vec3& player) {
  for (const Door* other : engine.live<Door>()) {
    if (other != &door && glm::distance(other->transform().position(), player) < Door::kReach) {
      return true;
    }
  }
  return false;
}

rh::SceneObject* keyOfALockedDoor(rh::Engine& engine, const glm::vec3& feet) {
  rh::House* house = rh::House::find(engine);
  if (!house) return nullptr;
  rh::SceneObject* nearest = nullptr;
  for (const rh::DoorStateChecker& d : house->doorList()) {
    rh::SceneObject* key = d.doorKey.get();
    if (!d.doorState || !key || !key->activeInHierarchy()) continue;
    if (!nearest || flatDistance(key->transform().position(), feet) <
                        flatDistance(nearest->transform().position(), feet)) {
      nearest = key;
    }
  }
  return nearest;
}

void DoorCrossing::follow(const Door& door, const glm::vec3& doorway, const glm::vec3& feet) {
  door_ = rh::ObjectRef(door.object());
  doorway_ = doorway;
  // The door is closed at the tap, so its own frame is that of the closed leaf.
  const glm::vec3 normal = door.transform().forward();
  across_ = glm::length(glm::vec2(normal.x, normal.z)) > 0.0f
                ? glm::normalize(glm::vec3(normal.x, 0.0f, normal.z))
                : glm::vec3(0.0f, 0.0f, 1.0f);
  startSide_ = sideOf(feet);
}

float DoorCrossing::sideOf(const glm::vec3& feet) const {
  return glm::dot(feet - doorway_, across_);
}

bool DoorCrossing::crossed(const glm::vec3& feet, std::string& name) {
  const rh::SceneObject* door = door_.get();
  if (!door) return false;
  if (flatDistance(feet, doorway_) > kNearDoorway) return false;
  const float side = sideOf(feet);
  // The leaf's line itself is no side: the feet must be clear of it.
  constexpr float kClear = 0.25f;
  if (std::fabs(side) < kClear || (side > 0.0f) == (startSide_ > 0.0f)) return false;
  name = door->name();
  door_ = {};
  return true;
}

}  // namespace game
