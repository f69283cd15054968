/*
 * Turns a clip player's progress into the object's local position and rotation each frame.
 * onCreated() records the rest pose and looks for a player, and onFrame() then finds the pose clip
 * for whatever is playing. The sampled offset is either applied directly to the rest pose or, with
 * holdAtEnd, handled by holdFrame(), which blends from where the move began.
 */
#include "platform/media/clip_pose.h"

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/transform.h"
#include "platform/math/mathx.h"
#include "platform/media/clip_player.h"

namespace rh {

void ClipPose::describe(FieldTable<ClipPose>& f) {
  f.field("player", &ClipPose::player);
  f.field("clips", &ClipPose::clips);
  f.field("holdAtEnd", &ClipPose::holdAtEnd);
}

// Finds the first key at or after `t` and blends from the key before it. Keys at 0 and 0.5 sampled
// at 0.25 mix half and half. No keys gives a zero offset, and times outside the keys take the
// nearest end key.
PoseKey samplePose(const PoseClip& clip, float t) {
  PoseKey out;
  if (clip.keys.empty()) return out;
  t = std::clamp(t, 0.0f, 1.0f);
  const PoseKey* before = &clip.keys.front();
  if (t <= before->at) return *before;
  for (const PoseKey& key : clip.keys) {
    if (key.at >= t) {
      const float span = key.at - before->at;
      // Keys almost on top of each other act as a jump to the later one, avoiding a division by a
      // tiny span.
      const float f = span > 1e-6f ? (t - before->at) / span : 1.0f;
      out.at = t;
      out.position = glm::mix(before->position, key.position, f);
      out.rotation = glm::mix(before->rotation, key.rotation, f);
      return out;
    }
    before = &key;
  }
  return *before;
}

const PoseClip* ClipPose::find(std::string_view clipName) const {
  if (clipName.empty()) return nullptr;
  for (const PoseClip& c : clips) {
    if (c.clip == clipName) return &c;
  }
  return nullptr;
}

void ClipPose::onCreated() {
  // Offsets are added to this pose, so it has to be read before onFrame() first moves the object.
  restPosition_ = transform().localPosition();
  restRotation_ = transform().localRotation();
  if (!player) player = object().getComponent<ClipPlayer>();
  if (!player) {
    if (SceneObject* parent = object().parent()) player = parent->getComponent<ClipPlayer>();
  }
}

void ClipPose::onFrame() {
  const ClipPlayer* p = player.get();
  const PoseClip* clip = p && p->isPlaying() ? find(p->currentClip()) : nullptr;
  if (holdAtEnd) {
    holdFrame(p, clip);
    return;
  }
  if (!clip) {
    transform().setLocalPosition(restPosition_);
    transform().setLocalRotation(restRotation_);
    return;
  }
  const PoseKey pose = samplePose(*clip, p->normalizedTime());
  transform().setLocalPosition(restPosition_ + pose.position);
  // Multiplying on the right applies the offset in the rest pose's own axes.
  transform().setLocalRotation(restRotation_ * eulerDegreesToQuat(pose.rotation));
}

void ClipPose::holdFrame(const ClipPlayer* p, const PoseClip* clip) {
  Transform& t = transform();
  // With no clip playing, progress counts as 1, so a move whose clip ended between frames still
  // lands exactly on its end pose.
  const float progress = clip ? std::clamp(p->normalizedTime(), 0.0f, 1.0f) : 1.0f;
  // A new clip (or the same one started again) moves on from where the object stands now.
  if (clip && (clip != moving_ || progress < lastProgress_)) {
    fromPosition_ = t.localPosition();
    fromRotation_ = t.localRotation();
  }
  if (clip) moving_ = clip;
  lastProgress_ = progress;
  if (!moving_) return;
  const PoseKey pose = samplePose(*moving_, progress);
  // Smoothstep: a quarter of the way through gives 0.156, halfway gives 0.5, and the speed is zero
  // at both ends.
  const float eased = progress * progress * (3.0f - 2.0f * progress);
  t.setLocalPosition(glm::mix(fromPosition_, restPosition_ + pose.position, eased));
  t.setLocalRotation(
      glm::slerp(fromRotation_, restRotation_ * eulerDegreesToQuat(pose.rotation), eased));
  if (!clip) moving_ = nullptr;  // the end pose is set and held until a clip plays again
}

}  // namespace rh
