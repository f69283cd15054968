#pragma once
// A light that flickers by noise: every frame its intensity follows 2-D Perlin noise at
// (a random row, seconds since start), between minFlickerIntensity and maxFlickerIntensity.

#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/handle.h"
#include "platform/media/light.h"

namespace game {

class Lightflicker : public rh::Component {
 public:
  float minFlickerIntensity = 0.5f;
  float maxFlickerIntensity = 2.5f;
  float randomintensity = 0.0f;  // the noise row, picked on the first frame
  rh::Ref<rh::Light> mylight;

  void onFirstFrame() override;
  void onFrame() override;

  static void describe(rh::FieldTable<Lightflicker>& f);
};

}  // namespace game
