#pragma once
// Reports each collision of its object to the cloud data connector: the object's name with the
// contact's relative speed.

#include "platform/cloud/cloud_data_connector.h"
#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/handle.h"

namespace game {

class BounceCounter : public rh::Component {
 public:
  rh::Ref<rh::CloudDataConnector> conn;  // the scene's connector
  bool trackBounces = true;

  static void describe(rh::FieldTable<BounceCounter>& f);

  void onContactBegin(const rh::Contact& contact) override;

 private:
  bool warnedNoConnector_ = false;
};

}  // namespace game
