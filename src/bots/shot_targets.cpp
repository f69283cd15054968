/*
 * Turns scene objects into targets to aim at, and judges what a ray has struck. The collectors
 * test each candidate and append those that pass, aimed at the middle of a live collider;
 * hitsTarget() later compares a ray's hit with such a target, and isProtectedCharacter() tells
 * whose body in the line forbids the shot. Only the scratch lists are cleared here, so callers
 * must empty their own output vectors before a new round.
 */
#include "bots/shot_targets.h"

#include "platform/character/character_health.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_types.h"
#include "world/chunked_prop.h"
#include "world/corridor_lamp.h"
#include "world/desk_lamp.h"
#include "world/exploding_object.h"
#include "world/metal_barrel.h"
#include "world/prop_hit_handling.h"

namespace game {
namespace {

// The props switch their colliders off when they break (a corridor lamp keeps its own and says
// so in Crushed instead).
bool hasColliderComponent(const rh::SceneObject& object) {
  // Colliders that are switched off count too, which tells a prop built without one from a prop
  // whose colliders are off for now.
  for (const auto& c : object.components()) {
    if (!c->isDestroyed() && dynamic_cast<const rh::Collider*>(c.get())) return true;
  }
  return false;
}

// An intact, active prop lands in `out` if it has a live collider of its own, and in `unshootable`
// if it has no collider component at all. One whose colliders are merely off or are triggers goes
// in neither list.
void addProp(rh::SceneObject& object, bool intact, std::vector<ShotTarget>& out,
             std::vector<rh::SceneObject*>& unshootable) {
  if (!intact || object.isDestroyed() || !object.activeInHierarchy()) return;
  if (const rh::Collider* c = ownCollider(object)) {
    out.push_back({ShotTarget::Kind::Prop, rh::ObjectRef(&object), colliderMiddle(*c)});
  } else if (!hasColliderComponent(object)) {
    unshootable.push_back(&object);
  }
}

}  // namespace

rh::Collider* ownCollider(const rh::SceneObject& object) {
  // Children are not searched, and with several live colliders the first in component order wins,
  // so repeated calls agree on the aim point.
  for (const auto& c : object.components()) {
    auto* collider = dynamic_cast<rh::Collider*>(c.get());
    if (collider && !collider->isDestroyed() && collider->isActiveAndEnabled() &&
        !collider->isTrigger()) {
      return collider;
    }
  }
  return nullptr;
}

glm::vec3 colliderMiddle(const rh::Collider& collider) {
  // The collider's centre is local to its object; transforming it gives a world point that follows
  // a moved or turned prop.
  return collider.transform().transformPoint(collider.center());
}

bool isIntactTaskProp(const rh::SceneObject& object) {
  if (object.isDestroyed()) return false;
  // The lamp's flag has to be asked before the collider: a crushed lamp still has a live one and
  // would pass the test below as intact.
  if (const auto* lamp = object.getComponent<CorridorLamp>()) return !lamp->Crushed;
  return ownCollider(object) != nullptr;
}

void collectWaveProps(rh::SceneObject& waveParent, TargetScratch& scratch,
                      std::vector<ShotTarget>& out, std::vector<rh::SceneObject*>& unshootable) {
  scratch.chunked.clear();
  scratch.barrels.clear();
  scratch.corridorLamps.clear();
  scratch.deskLamps.clear();
  waveParent.getComponentsInChildren(scratch.chunked);
  waveParent.getComponentsInChildren(scratch.barrels);
  waveParent.getComponentsInChildren(scratch.corridorLamps);
  waveParent.getComponentsInChildren(scratch.deskLamps);
  // A broken chunked prop, barrel or desk lamp has switched its colliders off, so it is not
  // offered again (a second hit would report it to the level a second time).
  for (destruction* p : scratch.chunked) {
    // A chunked prop without InitItem goes in neither list.
    if (p->InitItem) addProp(p->object(), isIntactTaskProp(p->object()), out, unshootable);
  }
  for (MetalBarrel* p : scratch.barrels) {
    addProp(p->object(), isIntactTaskProp(p->object()), out, unshootable);
  }
  for (DeskLamp* p : scratch.deskLamps) {
    addProp(p->object(), isIntactTaskProp(p->object()), out, unshootable);
  }
  for (CorridorLamp* p : scratch.corridorLamps) {
    addProp(p->object(), isIntactTaskProp(p->object()), out, unshootable);
  }
}

bool isIntactExplodingProp(const rh::SceneObject& object) {
  if (object.isDestroyed() || !object.activeInHierarchy() || object.layer() != kDefaultLayer) {
    return false;
  }
  const auto* prop = object.getComponent<ExplodObject>();
  // A car's prop removes itself when it blows up; the others hide and stop colliding.
  if (!prop || prop->isDestroyed() || prop->isDead) return false;
  return ownCollider(object) != nullptr;
}

void collectExplodingProps(rh::Engine& engine, TargetScratch& scratch,
                           std::vector<ShotTarget>& out) {
  scratch.exploding.clear();
  engine.findComponents(scratch.exploding);
  for (ExplodObject* prop : scratch.exploding) {
    rh::SceneObject& object = prop->object();
    if (!isIntactExplodingProp(object)) continue;
    // Dereferencing the collider relies on isIntactExplodingProp() having just found one.
    out.push_back(
        {ShotTarget::Kind::Prop, rh::ObjectRef(&object), colliderMiddle(*ownCollider(object))});
  }
}

void collectHostileHeads(rh::Engine& engine, TargetScratch& scratch, std::vector<ShotTarget>& out) {
  scratch.characters.clear();
  engine.findComponents(scratch.characters);
  for (rh::CharacterHealth* character : scratch.characters) {
    // The name must match exactly, so a living, unfriendly character with any other name offers no
    // head.
    if (character->isDead() || character->friendly || character->object().name() != kHostileName) {
      continue;
    }
    scratch.parts.clear();
    character->object().getComponentsInChildren(scratch.parts);
    for (rh::BodyPart* part : scratch.parts) {
      // The owner check leaves out heads that belong to another character nested under this one,
      // which would otherwise be listed for the wrong owner.
      if (!part->isHead || part->ownerHealth() != character) continue;
      rh::SceneObject& head = part->object();
      const rh::Collider* c = ownCollider(head);
      // A head without a live collider of its own is still offered, aimed at its transform's
      // position.
      const glm::vec3 aim = c ? colliderMiddle(*c) : head.transform().position();
      out.push_back({ShotTarget::Kind::Head, rh::ObjectRef(&head), aim});
    }
  }
}

rh::CharacterHealth* characterOf(const rh::SceneObject& struck) {
  // The body part is asked first because it names its owner directly; the search for a health
  // component in the parents is the fallback when there is no part or it has no owner.
  if (const auto* part = struck.getComponentInParent<rh::BodyPart>()) {
    if (rh::CharacterHealth* owner = part->ownerHealth()) return owner;
  }
  return struck.getComponentInParent<rh::CharacterHealth>();
}

bool isProtectedCharacter(const rh::SceneObject& struck) {
  const rh::CharacterHealth* character = characterOf(struck);
  if (!character) return false;
  // A friendly character named ZombieNPC is protected, while a dead hostile one is not, so its
  // body does not forbid a shot.
  return character->friendly || character->object().name() != kHostileName;
}

bool hitsTarget(const rh::RaycastHit& hit, const ShotTarget& target) {
  const rh::SceneObject* struck = hit.object.get();
  const rh::SceneObject* wanted = target.object.get();
  // Either handle may have become empty since the target was gathered; that counts as a miss.
  if (!struck || !wanted) return false;
  // For a prop the struck object must be the very same one: a hit on a child's collider does not
  // count.
  if (target.kind == ShotTarget::Kind::Prop) return struck == wanted;
  // A head is struck through any collider whose body part is that head.
  const auto* part = struck->getComponentInParent<rh::BodyPart>();
  return part && &part->object() == wanted;
}

}  // namespace game
