/*
 * Registers the house layer's two component types under the names "House" and
 * "InteractionHandler".
 */
#include "platform/house/register.h"

#include "platform/engine/component_type.h"
#include "platform/house/house.h"
#include "platform/house/interaction_handler.h"

namespace rh {

void registerHouseComponents() {
  ComponentRegistry::add<House>("House");
  ComponentRegistry::add<InteractionHandler>("InteractionHandler");
}

}  // namespace rh
