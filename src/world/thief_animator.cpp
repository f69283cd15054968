/*
 * Starts one endless sequence on the first frame, which flips the animator between calm and
 * crying.
 */
#include "world/thief_animator.h"

#include "platform/engine/scene_object.h"
#include "platform/log/log.h"

namespace game {

void ThiefAnimator::onFirstFrame() {
  if (!Anim) rh::Log::warning("ThiefAnimator \"" + object().name() + "\": Anim is unset");
  startSequence(cry());
}

// Runs for the thief's lifetime; it ends with the component.
rh::Sequence ThiefAnimator::cry() {
  // The calm wait comes first: crying starts at about 7 s, stops at 8.5 s and starts again at 15.5
  // s.
  for (;;) {
    co_await rh::wait(kCalmSeconds);
    setCrying(true);
    co_await rh::wait(kCrySeconds);
    setCrying(false);
  }
}

void ThiefAnimator::setCrying(bool crying) {
  rh::Animator* animator = Anim.get();
  // Looked up at each flip; without an animator the flip is skipped and the loop goes on.
  if (!animator) return;
  animator->setBool("Cry", crying);
  animator->setLayerWeight(1, crying ? 0.0f : 1.0f);
}

}  // namespace game
