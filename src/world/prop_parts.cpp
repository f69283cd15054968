/*
 * Each function looks up components on the object it is given and switches them off, tunes them or
 * pushes them. A missing component is tolerated, so a prop may carry only some of them. The code
 * keeps no state of its own; pitch and chunk spin both draw from the global random generator.
 */
#include "world/prop_parts.h"

#include <glm/glm.hpp>
#include <string>

#include "platform/engine/scene_object.h"
#include "platform/log/log.h"
#include "platform/math/random.h"
#include "platform/media/audio_source.h"
#include "platform/media/mesh_renderer.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

namespace game {
namespace {

constexpr float kSpinRange = 5.0f;

// A mesh renderer wins; the skinned one is looked up only when there is none, so an object
// carrying both is judged and hidden by its mesh renderer alone.
rh::Component* renderer(const rh::SceneObject& object) {
  if (auto* r = object.getComponent<rh::MeshRenderer>()) return r;
  return object.getComponent<rh::SkinnedMeshRenderer>();
}

}  // namespace

void disableLookAndCollision(rh::SceneObject& object) {
  if (rh::Component* r = renderer(object)) r->setEnabled(false);
  std::vector<rh::Collider*> colliders;
  object.getComponents(colliders);
  for (rh::Collider* c : colliders) c->setEnabled(false);
}

void freezeBody(rh::SceneObject& object) {
  if (auto* body = object.getComponent<rh::Rigidbody>()) body->setKinematic(true);
}

void randomisePitch(rh::SceneObject& object, float low, float high) {
  if (auto* source = object.getComponent<rh::AudioSource>()) {
    source->setPitch(rh::Random::global().rangeFloatInclusive(low, high));
  }
}

// An object without a renderer gives false, the same answer as one whose renderer is on.
bool rendererDisabled(const rh::SceneObject& object) {
  const rh::Component* r = renderer(object);
  return r && !r->enabled();
}

void releaseChunks(const std::vector<rh::ObjectRef>& chunks, float explosionForce,
                   float chunksRotation, const rh::SceneObject& owner) {
  rh::Random& random = rh::Random::global();
  for (const rh::ObjectRef& ref : chunks) {
    rh::SceneObject* chunk = ref.get();
    if (!chunk) continue;
    chunk->setActive(true);
    auto* body = chunk->getComponent<rh::Rigidbody>();
    if (!body) {
      rh::Log::error("\"" + owner.name() + "\": chunk \"" + chunk->name() +
                     "\" has no rigidbody; it is shown but not pushed");
      // Only this chunk's push is skipped, and no random numbers are drawn for it; the loop goes
      // on with the next chunk.
      continue;
    }
    body->addRelativeForce(glm::vec3(0.0f, 0.0f, -explosionForce));
    // The range is symmetric, so chunks tumble either way: with chunksRotation 10, r1 = 2 gives a
    // z torque of -20 and r1 = -2 gives 20.
    const float r1 = random.rangeFloatInclusive(-kSpinRange, kSpinRange);
    body->addRelativeTorque(glm::vec3(0.0f, 0.0f, -chunksRotation * r1));
    const float r2 = random.rangeFloatInclusive(-kSpinRange, kSpinRange);
    body->addRelativeTorque(glm::vec3(-chunksRotation * r2, 0.0f, 0.0f));
  }
}

}  // namespace game
