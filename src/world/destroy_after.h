#pragma once
// `DestroyAfter`: removes its object for good `seconds` of game time after the object first
// goes live. For passers-by and other things that come and go by the dozen, so they do not pile
// up in the scene once they have served.

#include "platform/engine/component.h"
#include "platform/engine/fields.h"

namespace game {

class DestroyAfter : public rh::Component {
 public:
  static constexpr float kDefaultSeconds = 30.0f;

  float seconds = kDefaultSeconds;  // set in the scene; 0 or less: at the end of this frame

  static void describe(rh::FieldTable<DestroyAfter>& f) {
    f.field("seconds", &DestroyAfter::seconds);
  }

  void onCreated() override;
};

}  // namespace game
