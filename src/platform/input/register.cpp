#include "platform/input/register.h"

#include "platform/engine/component_type.h"

namespace rh {

void registerInputComponents() {}

}  // namespace rh
