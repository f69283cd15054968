/*
 * Fetches the one click list that the engine's buttons share.
 */
#include "platform/ui/button_clicks.h"

#include "platform/engine/engine.h"

namespace rh {

ButtonClicks& ButtonClicks::of(Engine& engine) {
  return engine.service<ButtonClicks>();
}

}  // namespace rh
