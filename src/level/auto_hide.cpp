#include "level/auto_hide.h"

#include <cmath>
#include <string>

#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/log/log.h"

namespace game {

void AutoHide::onEnabled() {
  shownFor_ = 0.0f;
  if (!(seconds >= 0.0f) || !std::isfinite(seconds)) {
    rh::Log::error("AutoHide \"" + object().name() + "\": seconds " + std::to_string(seconds) +
                   " is not a number of seconds of 0 or more; hiding on the next frame");
  }
}

// Counts the game time of each frame the object shows; a bad `seconds` hides it on its first
// frame, so nothing is left showing for ever.
void AutoHide::onFrame() {
  shownFor_ += static_cast<float>(engine().time().frameTime);
  const bool valid = seconds >= 0.0f && std::isfinite(seconds);
  if (!valid || shownFor_ >= seconds) object().setActive(false);
}

}  // namespace game
