#include "platform/input/register.h"

#include "platform/engine/component_type.h"
#include "platform/input/touch_control.h"

namespace rh {

void registerInputComponents() {
  ComponentRegistry::add<TouchControl>("TouchControl");
}

}  // namespace rh
