/*
 * Looks up the hook set that an engine holds as its service.
 */
#include "platform/character/character_hooks.h"

#include "platform/engine/engine.h"

namespace rh {

CharacterHooks& CharacterHooks::of(Engine& engine) {
  return engine.service<CharacterHooks>();
}

}  // namespace rh
