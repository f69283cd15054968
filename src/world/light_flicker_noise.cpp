/*
 * The first frame fixes a random noise row, and every later frame moves along that row with game
 * time, so lights sharing the same settings can still flicker differently.
 */
#include "world/light_flicker_noise.h"

#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/math/mathx.h"
#include "platform/math/random.h"

namespace game {

void Lightflicker::onFirstFrame() {
  mylight = object().getComponent<rh::Light>();
  randomintensity = rh::Random::global().rangeFloatInclusive(0.0f, 6.0f);
}

void Lightflicker::onFrame() {
  rh::Light* light = mylight.get();
  if (!light) return;
  const float noise =
      rh::perlinNoise(randomintensity, static_cast<float>(engine().time().gameTime));
  // The noise value blends between the two limits: 0.5 with the defaults gives 0.5 + 2.0 * 0.5 =
  // 1.5.
  light->intensity = minFlickerIntensity + (maxFlickerIntensity - minFlickerIntensity) * noise;
}

void Lightflicker::describe(rh::FieldTable<Lightflicker>& f) {
  f.field("minFlickerIntensity", &Lightflicker::minFlickerIntensity);
  f.field("maxFlickerIntensity", &Lightflicker::maxFlickerIntensity);
}

}  // namespace game
