/*
 * Looks up the InteractionLook that belongs to the given engine.
 */
#include "platform/house/interaction_look.h"

#include "platform/engine/engine.h"

namespace rh {

InteractionLook& InteractionLook::of(Engine& engine) {
  return engine.service<InteractionLook>();
}

}  // namespace rh
