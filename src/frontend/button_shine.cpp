/*
 * Pulses an image's colour towards white on a cosine curve, mixing each frame from the colour
 * captured on enabling, so rounding does not build up and disabling can put that colour back.
 */
#include "frontend/button_shine.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/ui/image.h"

namespace game {

void ButtonShine::describe(rh::FieldTable<ButtonShine>& f) {
  f.field("image", &ButtonShine::image);
  f.field("period", &ButtonShine::period);
  f.field("strength", &ButtonShine::strength);
}

rh::Image* ButtonShine::target() const {
  if (rh::Image* i = image.get()) return i;
  return object().getComponent<rh::Image>();
}

void ButtonShine::onEnabled() {
  elapsed_ = 0.0f;
  if (rh::Image* i = target()) baseColour_ = i->colour;
}

void ButtonShine::onFrame() {
  rh::Image* i = target();
  if (!i) return;
  elapsed_ += static_cast<float>(engine().time().frameTime);
  // fmod keeps the overshoot, so the rhythm holds: 1.7 s with a period of 1.6 goes on from 0.1.
  if (period > 0.0f && elapsed_ >= period) elapsed_ = std::fmod(elapsed_, period);
  const float white = shineAt(elapsed_);
  i->colour = glm::vec4(glm::mix(glm::vec3(baseColour_), glm::vec3(1.0f), white), baseColour_.a);
}

void ButtonShine::onDisabled() {
  if (rh::Image* i = target()) i->colour = baseColour_;
}

float ButtonShine::shineAt(float seconds) const {
  // The negated test also catches a NaN period.
  if (!(period > 0.0f)) return 0.0f;
  const float s = std::clamp(strength, 0.0f, 1.0f);
  // Strength 0.35 and period 1.6 give 0 at 0 s, 0.175 at 0.4 s and 0.35 at 0.8 s.
  return s * 0.5f * (1.0f - std::cos(2.0f * std::numbers::pi_v<float> * seconds / period));
}

}  // namespace game
