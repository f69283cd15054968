#include "platform/ui/register.h"

#include "platform/engine/component_type.h"

namespace rh {

void registerUiComponents() {}

}  // namespace rh
