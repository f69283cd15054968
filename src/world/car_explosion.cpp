/*
 * Explode shows the fire and plays the sound, then starts the blast sequence, which waits and does
 * the rest: material, body mass and tyres. Tyres are looked up through tyre(), which logs a gap
 * and returns null, and bodyOf() supplies the rigidbodies. The sequence uses the object again
 * after its wait, so the object has to outlive the delay.
 */
#include "world/car_explosion.h"

#include <string>

#include "platform/engine/scene_object.h"
#include "platform/log/log.h"
#include "platform/media/audio_source.h"
#include "platform/media/mesh_renderer.h"
#include "platform/physics/rigidbody.h"

namespace game {
namespace {

// Adds a rigidbody unless the object already has one.
rh::Rigidbody& bodyOf(rh::SceneObject& object) {
  if (auto* body = object.getComponent<rh::Rigidbody>()) return *body;
  return *object.addComponent<rh::Rigidbody>();
}

}  // namespace

EcplodeCar::EcplodeCar() {
  defineOperation("Explode", &EcplodeCar::Explode);
}

void EcplodeCar::describe(rh::FieldTable<EcplodeCar>& f) {
  f.field("explodeMaterial", &EcplodeCar::explodeMaterial);
  f.field("explodeFire", &EcplodeCar::explodeFire);
  f.field("leftTyre", &EcplodeCar::leftTyre);
  f.field("rightTyre", &EcplodeCar::rightTyre);
}

void EcplodeCar::Explode() {
  if (explodeFire) explodeFire->setActive(true);
  if (auto* sound = object().getComponent<rh::AudioSource>()) sound->play();
  startSequence(blast());
}

rh::Sequence EcplodeCar::blast() {
  co_await rh::wait(kBlastDelay);
  if (auto* renderer = object().getComponent<rh::MeshRenderer>()) {
    // An empty list has no slot 0 to overwrite, so the material is appended; otherwise the first
    // slot changes and the others keep their look.
    if (renderer->materials.empty()) {
      renderer->materials.push_back(explodeMaterial);
    } else {
      renderer->materials[0] = explodeMaterial;
    }
  }
  bodyOf(object()).setMass(kCarMass);
  for (int i = 0; i < kTyresPerSide; ++i) {
    rh::SceneObject* left = tyre(leftTyre, i, "leftTyre");
    rh::SceneObject* right = tyre(rightTyre, i, "rightTyre");
    // A missing tyre leaves its pointer null, and the tyre on the other side is still kicked.
    rh::Rigidbody* leftBody = left ? &bodyOf(*left) : nullptr;
    rh::Rigidbody* rightBody = right ? &bodyOf(*right) : nullptr;
    // The kick follows the tyre's own forward direction, so the way the tyre is turned decides
    // where it flies.
    if (leftBody) leftBody->addForce(left->transform().forward() * kTyreKick);
    if (rightBody) rightBody->addForce(right->transform().forward() * kTyreKick);
  }
}

rh::SceneObject* EcplodeCar::tyre(const std::vector<rh::ObjectRef>& side, int index,
                                  const char* sideName) const {
  const auto i = static_cast<size_t>(index);
  // A list that is too short and an unset entry are treated alike. With one entry, index 1 fails
  // the size test and gives null without reading past the end.
  rh::SceneObject* found = i < side.size() ? side[i].get() : nullptr;
  if (!found) {
    rh::Log::error("EcplodeCar \"" + object().name() + "\": " + sideName + "[" +
                   std::to_string(index) + "] is not set; that tyre stays on");
  }
  return found;
}

}  // namespace game
