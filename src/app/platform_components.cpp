/*
 * Calls the registration function of each platform package, once per process however often it is
 * asked.
 */
#include "app/platform_components.h"

#include "platform/appearance/register.h"
#include "platform/character/register.h"
#include "platform/cloud/register.h"
#include "platform/house/register.h"
#include "platform/input/register.h"
#include "platform/media/register.h"
#include "platform/physics/register.h"
#include "platform/terrain/register.h"
#include "platform/ui/register.h"
#include "platform/weapons/register.h"

namespace rh {

void registerPlatformComponents() {
  // The initialiser of a function-local static runs on the first call, and the language makes
  // other threads wait for it. Later calls find it done and register nothing twice.
  static const bool once = [] {
    registerPhysicsComponents();
    registerMediaComponents();
    registerUiComponents();
    registerInputComponents();
    registerCharacterComponents();
    registerHouseComponents();
    registerCloudComponents();
    registerAppearanceComponents();
    registerWeaponsComponents();
    registerTerrainComponents();
    return true;
  }();
  (void)once;
}

}  // namespace rh
