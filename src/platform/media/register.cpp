#include "platform/media/register.h"

#include "platform/engine/component_type.h"

namespace rh {

void registerMediaComponents() {}

}  // namespace rh
