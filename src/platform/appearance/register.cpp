/*
 * Adds CharacterAppearance to the component registry under the name "CharacterAppearance" when
 * called.
 */
#include "platform/appearance/register.h"

#include "platform/appearance/character_appearance.h"
#include "platform/engine/component_type.h"

namespace rh {

void registerAppearanceComponents() {
  ComponentRegistry::add<CharacterAppearance>("CharacterAppearance");
}

}  // namespace rh
