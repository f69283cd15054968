#pragma once
// A smoothly flickering light: every physics step it glides from its last level towards a
// random target between MinLightIntensity and MaxLightIntensity over AccelerateTime seconds,
// then picks a new target.

#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/handle.h"
#include "platform/media/light.h"

namespace game {

class LightFlicker : public rh::Component {
 public:
  float MinLightIntensity = 0.6f;
  float MaxLightIntensity = 1.0f;
  float AccelerateTime = 0.15f;
  float targetIntensity = 1.0f;
  float lastIntensity = 1.0f;
  float timePassed = 0.0f;
  rh::Ref<rh::Light> lt;

  void onFirstFrame() override;
  void onPhysicsStep() override;

  static void describe(rh::FieldTable<LightFlicker>& f);

 private:
  void step(float seconds);
};

}  // namespace game
