/*
 * Draws a random delay on the first frame, adds up frame time until the delay has passed, then
 * switches the animator off once.
 */
#include "world/rag_doll.h"

#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/log/log.h"
#include "platform/math/random.h"
#include "platform/media/animator.h"

namespace game {

// Overwrites any `time` read from the scene's fields.
void RagDoll::onFirstFrame() {
  time = rh::Random::global().rangeFloatInclusive(kShortestTime, kLongestTime);
}

void RagDoll::onFrame() {
  counter += static_cast<float>(engine().time().frameTime);
  // The delay must be exceeded, not just reached; the counter keeps growing afterwards.
  if (limp_ || counter <= time) return;
  limp_ = true;  // once: the animator is looked up a single time
  if (rh::Animator* animator = object().getComponentInChildren<rh::Animator>(true)) {
    animator->setEnabled(false);
  } else {
    rh::Log::warning("RagDoll \"" + object().name() + "\": no Animator to switch off");
  }
}

}  // namespace game
