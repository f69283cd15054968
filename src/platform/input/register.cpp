/*
 * Adds the two touch components to the component registry under the string names given here.
 */
#include "platform/input/register.h"

#include "platform/engine/component_type.h"
#include "platform/input/touch_control.h"
#include "platform/input/touch_controls_auto_hide.h"

namespace rh {

void registerInputComponents() {
  ComponentRegistry::add<TouchControl>("TouchControl");
  ComponentRegistry::add<TouchControlsAutoHide>("TouchControlsAutoHide");
}

}  // namespace rh
