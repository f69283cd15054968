/*
 * Moves a graphic's alpha in a straight line from a captured start to a target, on the clock
 * chosen when the fade began.
 */
#include "player/graphic_fade.h"

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/ui/graphic.h"

namespace game {

namespace {
double clockOf(const rh::Engine& engine, bool realTime) {
  return realTime ? engine.time().realTime : engine.time().gameTime;
}
}  // namespace

void GraphicFade::advance(rh::UiGraphic& graphic, const rh::Engine& engine) const {
  if (!running_) return;
  const double elapsed = clockOf(engine, realTime_) - startedAt_;
  const float f =
      seconds_ <= 0.0f ? 1.0f : std::clamp(static_cast<float>(elapsed / seconds_), 0.0f, 1.0f);
  graphic.colour.a = from_ + (to_ - from_) * f;
}

void GraphicFade::start(rh::UiGraphic& graphic, float target, float seconds, bool ignoreTimeScale,
                        const rh::Engine& engine) {
  // The old fade is applied first, while its clock and times are still stored, so from_ picks up
  // the alpha really reached: halfway from 1 to 0, the new fade starts at 0.5.
  advance(graphic, engine);
  from_ = graphic.colour.a;
  to_ = target;
  seconds_ = seconds;
  realTime_ = ignoreTimeScale;
  startedAt_ = clockOf(engine, realTime_);
  running_ = true;
  if (seconds <= 0.0f) graphic.colour.a = target;
}

}  // namespace game
