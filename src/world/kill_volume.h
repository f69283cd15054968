#pragma once
// A kill volume (`DESTROYER`): whatever object's collider enters its trigger is destroyed, so
// things that fall out of the world do not fall for ever.

#include "platform/engine/component.h"

namespace game {

class DESTROYER : public rh::Component {  // NOLINT: the scene files' type name
 public:
  void onTriggerEnter(rh::Collider& other) override;
};

}  // namespace game
