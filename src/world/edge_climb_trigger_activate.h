#pragma once
// A trigger that switches on another box collider (a climbing edge) once anything enters it.

#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/handle.h"
#include "platform/physics/box_collider.h"

namespace game {

class EdgeClimbTriggerActivate : public rh::Component {
 public:
  rh::Ref<rh::BoxCollider> triggerToActivate;  // disabled until something enters this trigger

  void onTriggerEnter(rh::Collider& other) override;

  static void describe(rh::FieldTable<EdgeClimbTriggerActivate>& f) {
    f.field("triggerToActivate", &EdgeClimbTriggerActivate::triggerToActivate);
  }
};

}  // namespace game
