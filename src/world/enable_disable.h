#pragma once
// Ties a particle object to this component: enabling the component switches the particles on,
// disabling it switches them off.

#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/handle.h"

namespace game {

class EnableDisable : public rh::Component {
 public:
  rh::ObjectRef leavesParticles;

  void onEnabled() override;
  void onDisabled() override;

  static void describe(rh::FieldTable<EnableDisable>& f) {
    f.field("leavesParticles", &EnableDisable::leavesParticles);
  }
};

}  // namespace game
