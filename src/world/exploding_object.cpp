/*
 * Counts damage down to a demolition. At creation the object's mesh is remembered and the object
 * tagged as fracturable; ApplyDamage lowers health and calls Demolish when it runs out. Demolish
 * puts the remembered mesh back, then either hands a car over to its EcplodeCar or breaks the
 * object into fragments and sets off its destruction component, if it has one.
 */
#include "world/exploding_object.h"

#include <string>

#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/fracture/fracture_tag.h"
#include "platform/fracture/mesh_fracture.h"
#include "platform/log/log.h"
#include "world/car_explosion.h"
#include "world/chunked_prop.h"

namespace game {

ExplodObject::ExplodObject() {
  defineOperation("ApplyDamage", &ExplodObject::ApplyDamage);
  defineOperation("Demolish", &ExplodObject::Demolish);
}

void ExplodObject::describe(rh::FieldTable<ExplodObject>& f) {
  f.field("health", &ExplodObject::health);
  f.field("isCar", &ExplodObject::isCar);
  f.field("isDead", &ExplodObject::isDead);
  f.field("Mesh_Filter", &ExplodObject::Mesh_Filter);
  f.field("mesh", &ExplodObject::mesh);
}

void ExplodObject::onCreated() {
  isDead = false;
  Mesh_Filter = object().getComponent<rh::MeshFilter>();
  mesh = Mesh_Filter ? Mesh_Filter->mesh : nullptr;
  object().setTag(std::string(rh::kFracturableTag));
}

void ExplodObject::ApplyDamage(float damage) {
  health -= damage;
  // With 50 health, hits of 30 and 20 leave exactly 0, which counts as dead. Later hits still
  // lower health but do not demolish again.
  if (health <= 0.0f && !isDead) {
    isDead = true;
    Demolish();
  }
}

void ExplodObject::Demolish() {
  rh::Log::debug("ExplodObject \"" + object().name() + "\" demolished");
  // The fracture cuts whatever mesh the filter shows; make that the object's own again.
  if (rh::MeshFilter* filter = Mesh_Filter.get()) filter->mesh = mesh;
  if (isCar) {
    if (EcplodeCar* car = object().getComponent<EcplodeCar>()) {
      car->Explode();
    } else {
      rh::Log::error("ExplodObject \"" + object().name() +
                     "\": isCar is set but the object has no EcplodeCar; no blast");
    }
    // Destroys this component and not the object: the car's blast sequence still needs the object
    // after its delay.
    engine().destroy(*this);
    return;
  }
  rh::explodeIntoFragments(object());
  if (destruction* chunked = object().getComponent<destruction>()) chunked->Crushing();
}

}  // namespace game
