/*
 * Adds the cloud connector to the component registry under the name "CloudDataConnector".
 */
#include "platform/cloud/register.h"

#include "platform/cloud/cloud_data_connector.h"
#include "platform/engine/component_type.h"

namespace rh {

void registerCloudComponents() {
  ComponentRegistry::add<CloudDataConnector>("CloudDataConnector");
}

}  // namespace rh
