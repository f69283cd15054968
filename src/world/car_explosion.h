#pragma once
// A car's blast (`EcplodeCar`, on the object of an ExplodObject with isCar): fire and sound at
// once, then, 0.4 s later, the burnt material, a heavy rigidbody for the body and loose tyres
// kicked forwards.

#include <memory>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/handle.h"
#include "platform/engine/sequence.h"
#include "platform/media/material.h"

namespace game {

class EcplodeCar : public rh::Component {
 public:
  static constexpr float kBlastDelay = 0.4f;
  static constexpr float kCarMass = 1000.0f;
  static constexpr float kTyreKick = 50.0f;
  static constexpr int kTyresPerSide = 2;

  std::shared_ptr<rh::Material> explodeMaterial;
  rh::ObjectRef explodeFire;             // inactive until the blast
  std::vector<rh::ObjectRef> leftTyre;   // entries 0 and 1 are used
  std::vector<rh::ObjectRef> rightTyre;  // entries 0 and 1 are used

  EcplodeCar();
  static void describe(rh::FieldTable<EcplodeCar>& f);

  // Starts the blast.
  void Explode();

 private:
  rh::Sequence blast();
  // The tyre at `index` of one side; null, with an error line, when it is missing.
  rh::SceneObject* tyre(const std::vector<rh::ObjectRef>& side, int index,
                        const char* sideName) const;
};

}  // namespace game
