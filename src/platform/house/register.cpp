#include "platform/house/register.h"

#include "platform/engine/component_type.h"
#include "platform/house/house.h"

namespace rh {

void registerHouseComponents() {
  ComponentRegistry::add<House>("House");
}

}  // namespace rh
