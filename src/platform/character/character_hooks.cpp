#include "platform/character/character_hooks.h"

namespace rh {

CharacterHooks& CharacterHooks::get() {
  static CharacterHooks hooks;
  return hooks;
}

}  // namespace rh
