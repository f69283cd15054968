#include "platform/physics/register.h"

#include "platform/engine/component_type.h"

namespace rh {

void registerPhysicsComponents() {}

}  // namespace rh
