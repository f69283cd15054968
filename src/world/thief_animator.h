#pragma once
// The crying thief (`ThiefAnimator`): every 8.5 s of game time it cries for 1.5 s, by the
// animator's bool "Cry" with its second layer (layer 1) faded out meanwhile.

#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/handle.h"
#include "platform/media/animator.h"

namespace game {

class ThiefAnimator : public rh::Component {
 public:
  static constexpr float kCalmSeconds = 7.0f;
  static constexpr float kCrySeconds = 1.5f;

  rh::Ref<rh::Animator> Anim;  // NOLINT: the scene files' field name

  void onFirstFrame() override;

  static void describe(rh::FieldTable<ThiefAnimator>& f) { f.field("Anim", &ThiefAnimator::Anim); }

 private:
  rh::Sequence cry();
  void setCrying(bool crying);
};

}  // namespace game
