/*
 * Registers four packages' component types from a static local's initializer, so the first call
 * does the work and later calls skip it.
 */
#include "platform/platform_components.h"

#include "platform/input/register.h"
#include "platform/media/register.h"
#include "platform/physics/register.h"
#include "platform/ui/register.h"

namespace rh {

void registerPlatformComponents() {
  static const bool once = [] {
    registerPhysicsComponents();
    registerMediaComponents();
    registerUiComponents();
    registerInputComponents();
    return true;
  }();
  (void)once;
}

}  // namespace rh
