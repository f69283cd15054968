#pragma once
// A fade of a UI graphic's opacity towards a target over a time, in game time or real time:
// starting a fade takes the opacity reached so far as its start, so a fade restarted every frame
// closes a share of the remaining gap each frame.

#include "platform/engine/handle.h"

namespace rh {
class Engine;
class UiGraphic;
}  // namespace rh

namespace game {

class GraphicFade {
 public:
  void start(rh::UiGraphic& graphic, float target, float seconds, bool ignoreTimeScale,
             const rh::Engine& engine);
  // Brings the graphic's opacity to where the running fade has got to.
  void advance(rh::UiGraphic& graphic, const rh::Engine& engine) const;

 private:
  float from_ = 0.0f;
  float to_ = 0.0f;
  float seconds_ = 0.0f;
  double startedAt_ = 0.0;
  bool realTime_ = false;
  bool running_ = false;
};

}  // namespace game
