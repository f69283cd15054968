#include "platform/media/clip_hold_pose.h"

#include <algorithm>

#include "platform/engine/scene_object.h"
#include "platform/engine/transform.h"
#include "platform/media/clip_player.h"

namespace rh {

const ClipHoldPoseEntry* ClipHoldPose::entryFor(std::string_view clip) const {
  for (const ClipHoldPoseEntry& e : poses) {
    if (e.clip == clip) return &e;
  }
  return nullptr;
}

void ClipHoldPose::onFrame() {
  const ClipPlayer* clips = object().getComponent<ClipPlayer>();
  if (!clips) return;
  Transform& t = transform();
  const bool playing = clips->isPlaying();
  const ClipHoldPoseEntry* entry = playing ? entryFor(clips->currentClip()) : nullptr;
  const float progress = playing ? std::clamp(clips->normalizedTime(), 0.0f, 1.0f) : 1.0f;
  // A new clip (or the same one started again) moves on from where the object stands now.
  if (entry && (entry != moving_ || progress < lastProgress_)) from_ = t.localRotation();
  if (entry) moving_ = entry;
  lastProgress_ = progress;
  if (!moving_) return;
  const glm::quat to(glm::radians(moving_->rotation));
  const float eased = progress * progress * (3.0f - 2.0f * progress);
  t.setLocalRotation(glm::slerp(from_, to, eased));
  if (!playing) moving_ = nullptr;  // the end pose is set; nothing more to do until a clip plays
}

}  // namespace rh
