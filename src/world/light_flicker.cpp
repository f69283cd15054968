/*
 * Each step adds its time to timePassed and places the light on a straight line between
 * lastIntensity and targetIntensity. Reaching the target starts a new glide from there. For
 * example, 0.075 s into a 0.15 s glide from 0.6 to 1.0 the light stands at 0.8.
 */
#include "world/light_flicker.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/math/random.h"

namespace game {
namespace {

constexpr float kSettled = 0.0001f;

}  // namespace

void LightFlicker::onFirstFrame() {
  lt = object().getComponent<rh::Light>();
  // The first glide starts from the light's own level, replacing whatever lastIntensity was set
  // to.
  if (const rh::Light* light = lt.get()) lastIntensity = light->intensity;
  step(static_cast<float>(engine().time().physicsStep));
}

void LightFlicker::onPhysicsStep() {
  step(static_cast<float>(engine().deltaTime()));
}

void LightFlicker::step(float seconds) {
  rh::Light* light = lt.get();
  if (!light) return;
  timePassed += seconds;
  // A zero glide time means an instant jump to the target.
  const float t = AccelerateTime > 0.0f ? timePassed / AccelerateTime : 1.0f;
  // The glide's progress is held to [0, 1], so the light stops at the target.
  const float intensity =
      lastIntensity + (targetIntensity - lastIntensity) * std::clamp(t, 0.0f, 1.0f);
  light->intensity = intensity;
  // A tolerance is used because rounding can keep the blend from equalling the target exactly.
  if (std::fabs(intensity - targetIntensity) < kSettled) {
    lastIntensity = intensity;
    targetIntensity =
        rh::Random::global().rangeFloatInclusive(MinLightIntensity, MaxLightIntensity);
    // Progress must restart together with the new target, or the light would jump straight to it.
    timePassed = 0.0f;
  }
}

void LightFlicker::describe(rh::FieldTable<LightFlicker>& f) {
  f.field("MinLightIntensity", &LightFlicker::MinLightIntensity);
  f.field("MaxLightIntensity", &LightFlicker::MaxLightIntensity);
  f.field("AccelerateTime", &LightFlicker::AccelerateTime);
  f.field("targetIntensity", &LightFlicker::targetIntensity);
  f.field("lastIntensity", &LightFlicker::lastIntensity);
}

}  // namespace game
