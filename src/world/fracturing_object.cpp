/*
 * A contact that is fast enough swaps the object for a copy of its template at the same position
 * and rotation, and every rigidbody in that copy gets a push. Fracture hands those bodies and
 * their mesh colliders to a ShardSettler it adds to the copy. Two clocks then run side by side:
 * the settler's wait, after which the pieces lose their physics, and the timed removal of the
 * whole model.
 */
#include "world/fracturing_object.h"

#include <glm/gtc/quaternion.hpp>
#include <string>

#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/log/log.h"
#include "platform/math/random.h"
#include "platform/media/audio_source.h"
#include "platform/media/mesh_renderer.h"
#include "platform/physics/collider.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/physics_types.h"
#include "platform/physics/rigidbody.h"
#include "world/pickupable.h"

namespace game {

Destructible::Destructible() {
  defineOperation("Fracture", &Destructible::Fracture);
}

void Destructible::describe(rh::FieldTable<Destructible>& f) {
  f.field("fracturedTemplate", &Destructible::fracturedTemplate);
  f.field("removeShards", &Destructible::removeShards);
  f.field("breakSound", &Destructible::breakSound);
  f.field("rb", &Destructible::rb);
  f.field("dir", &Destructible::dir);
}

void Destructible::onFirstFrame() {
  rb = object().getComponent<rh::Rigidbody>();
}

void Destructible::onContactBegin(const rh::Contact& contact) {
  // The comparison is strict, so a contact at exactly 5.5 leaves the object whole.
  if (glm::length(contact.relativeVelocity) > kBreakSpeed) {
    // Stored first because Fracture reads it for the push. When the "Fracture" operation runs
    // without such a contact, dir keeps its default of zero and the pieces get no impulse.
    dir = contact.relativeVelocity;
    Fracture();
  }
}

void Destructible::Fracture() {
  // Already broken this frame (two contacts in one step): the object is on its way out.
  if (object().isDestroyed()) return;
  // Tested before anything is switched off, so an object without a template stays as it was.
  if (!fracturedTemplate) {
    rh::Log::error("Destructible \"" + object().name() +
                   "\": fracturedTemplate is not set; it cannot break");
    return;
  }
  const glm::vec3 position = transform().position();
  const glm::quat rotation = transform().rotation();
  if (auto* pickup = object().getComponent<Pickupable>()) pickup->setEnabled(false);
  // The old collider and mesh go before the model appears in the same place, so the pieces do not
  // start inside a live collider.
  if (auto* collider = object().getComponent<rh::Collider>()) collider->setEnabled(false);
  if (auto* filter = object().getComponent<rh::MeshFilter>()) engine().destroy(*filter);

  rh::SceneObject& model = engine().instantiate(*fracturedTemplate, position, rotation);
  if (!breakSound.empty()) {
    // The upper bound is exclusive: three clips give an index of 0 to 2.
    const int pick = rh::Random::global().rangeIntExclusive(0, static_cast<int>(breakSound.size()));
    rh::AudioSource::playClipAtPoint(engine(), breakSound[static_cast<size_t>(pick)], position);
  }

  auto* settler = model.addComponent<ShardSettler>();
  std::vector<rh::Rigidbody*> bodies;
  model.getComponentsInChildren(bodies);
  for (rh::Rigidbody* body : bodies) {
    // Each body gets the full impulse, not a share, so lighter pieces fly faster. It acts at the
    // old object's position, so pieces centred elsewhere may also spin.
    body->addForceAtPosition(-dir, position, rh::ForceMode::Impulse);
    settler->bodies.emplace_back(body);
    if (auto* collider = body->object().getComponent<rh::MeshCollider>()) {
      settler->colliders.emplace_back(collider);
    }
  }
  // Counted from the break, as the settler's wait roughly is: with the defaults of 3 and 30
  // seconds the pieces lie without physics for about 27.
  engine().destroy(model, removeShards);
  engine().destroy(object());
}

void ShardSettler::describe(rh::FieldTable<ShardSettler>& f) {
  f.field("seconds", &ShardSettler::seconds);
  f.field("bodies", &ShardSettler::bodies);
  f.field("colliders", &ShardSettler::colliders);
}

void ShardSettler::onFirstFrame() {
  startSequence(settle());
}

rh::Sequence ShardSettler::settle() {
  co_await rh::wait(seconds);
  for (const rh::Ref<rh::Rigidbody>& body : bodies) {
    // Each handle is tested because a piece may have been destroyed during the wait.
    if (body) engine().destroy(*body);
  }
  for (const rh::Ref<rh::MeshCollider>& collider : colliders) {
    if (collider) engine().destroy(*collider);
  }
}

}  // namespace game
