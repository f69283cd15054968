#pragma once
// A metal barrel: breaks like a chunked prop, and its explosion light fades out afterwards.
// Always a task prop.

#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/handle.h"
#include "state/item_id.h"

namespace game {

class MetalBarrel : public rh::Component {
 public:
  static constexpr float kLightFadePerStep = 0.3f;

  std::vector<rh::ObjectRef> Chunks;
  float ExplosionForce = 200;
  float ChunksRotation = 20;
  bool DestroyAfterTime = true;
  float time = 5;          // seconds from the break to the removal
  rh::ObjectRef ExpLight;  // carries the explosion light
  rh::ObjectRef FireFX;
  bool AutoDestroy = false;
  float AutoDestTime = 2;
  ItemId itemid = ItemId::bottle;

  MetalBarrel();
  static void describe(rh::FieldTable<MetalBarrel>& f);

  void onFirstFrame() override;
  // Once broken (its renderer off), the explosion light dims by kLightFadePerStep each step.
  void onPhysicsStep() override;

  // Breaks the barrel now, and cancels a pending automatic break (see destruction::Crushing).
  void Crushing();
  void DestructObject();
};

}  // namespace game
