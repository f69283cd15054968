/*
 * Ties the name "TerrainCollider" to its class in the component registry.
 */
#include "platform/terrain/register.h"

#include "platform/engine/component_type.h"
#include "platform/terrain/terrain_collider.h"

namespace rh {

void registerTerrainComponents() {
  ComponentRegistry::add<TerrainCollider>("TerrainCollider");
}

}  // namespace rh
