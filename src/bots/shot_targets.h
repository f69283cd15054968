#pragma once
// What the autopilot may shoot at, and what it must never shoot: the intact task props of the
// level's current wave, the heads of live hostile zombies, the intact exploding props of the
// open world, and every other character.
//
// The collectors append to caller-owned vectors and use the caller's scratch lists, so that a
// bot calling them every frame does not allocate once the lists have grown.

#include <glm/glm.hpp>
#include <string_view>
#include <vector>

#include "platform/engine/handle.h"

namespace rh {
class BodyPart;
class CharacterHealth;
class Collider;
class Engine;
class SceneObject;
struct RaycastHit;
}  // namespace rh

namespace game {

class CorridorLamp;
class DeskLamp;
class ExplodObject;
class MetalBarrel;
class destruction;

struct ShotTarget {
  enum class Kind { Prop, Head };
  Kind kind = Kind::Prop;
  rh::ObjectRef object;   // what a shot must strike first
  glm::vec3 aimPoint{0};  // where to aim: the middle of its collider
};

// Reusable lists for the collectors.
struct TargetScratch {
  std::vector<destruction*> chunked;
  std::vector<MetalBarrel*> barrels;
  std::vector<CorridorLamp*> corridorLamps;
  std::vector<DeskLamp*> deskLamps;
  std::vector<ExplodObject*> exploding;
  std::vector<rh::CharacterHealth*> characters;
  std::vector<rh::BodyPart*> parts;
};

// Characters with this name are the hostile ones the level lets the player kill.
inline constexpr std::string_view kHostileName = "ZombieNPC";

// The first live collider on the object itself (weapon hits break a prop only through its own
// collider); null when there is none.
rh::Collider* ownCollider(const rh::SceneObject& object);
// The world position of the middle of the collider's shape.
glm::vec3 colliderMiddle(const rh::Collider& collider);

// Whether a task prop (an object carrying destruction, MetalBarrel, CorridorLamp or DeskLamp)
// is still to be broken: a corridor lamp says so itself, the others switch their colliders off
// when they break. A destroyed object is broken.
bool isIntactTaskProp(const rh::SceneObject& object);

// Appends each task prop under `waveParent` (active, counted by the level, not yet broken) that
// carries a collider of its own. Props that can never be struck (no collider) are appended to
// `unshootable` instead.
void collectWaveProps(rh::SceneObject& waveParent, TargetScratch& scratch,
                      std::vector<ShotTarget>& out, std::vector<rh::SceneObject*>& unshootable);

// Whether an exploding prop on the default layer can still take weapon damage: not yet blown
// up, switched on and struck through a live collider of its own.
bool isIntactExplodingProp(const rh::SceneObject& object);

// Appends every intact exploding prop of the loaded scenes (see isIntactExplodingProp).
void collectExplodingProps(rh::Engine& engine, TargetScratch& scratch,
                           std::vector<ShotTarget>& out);

// Appends the head of every live, hostile character named ZombieNPC.
void collectHostileHeads(rh::Engine& engine, TargetScratch& scratch, std::vector<ShotTarget>& out);

// The character a struck collider belongs to (through its body part, else the health in its
// parents); null when it is no character.
rh::CharacterHealth* characterOf(const rh::SceneObject& struck);
// True for any character other than a hostile one named ZombieNPC: friendly or differently
// named characters, alive or not.
bool isProtectedCharacter(const rh::SceneObject& struck);
// Whether a hit lands where a shot at the target must land.
bool hitsTarget(const rh::RaycastHit& hit, const ShotTarget& target);

}  // namespace game
