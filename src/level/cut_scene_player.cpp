/*
 * Turns game time into a camera position along a path and ends the sequence once the time is used
 * up. Switching on filters the set points into path_, resets the clock and puts the camera on the
 * first point. Each frame then adds its time, converts the total to a progress from 0 to 1 and
 * places the camera. The frame that reaches 1 places the camera before finishing, so the path ends
 * on its last point.
 */
#include "level/cut_scene_player.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/log/log.h"
#include "platform/math/mathx.h"

namespace game {

void CutScenePlayer::describe(rh::FieldTable<CutScenePlayer>& f) {
  f.field("cameraObject", &CutScenePlayer::cameraObject);
  f.field("points", &CutScenePlayer::points);
  f.field("duration", &CutScenePlayer::duration);
  f.field("endObject", &CutScenePlayer::endObject);
  f.field("cameraOffAtEnd", &CutScenePlayer::cameraOffAtEnd);
  f.field("onFinished", &CutScenePlayer::onFinished);
}

void CutScenePlayer::onEnabled() {
  const std::string& name = object().name();
  // Rebuilt at each switch-on, so a later change to points counts only from the next start.
  path_.clear();
  for (size_t i = 0; i < points.size(); ++i) {
    if (points[i]) {
      path_.push_back(points[i]);
    } else {
      rh::Log::error("CutScenePlayer \"" + name + "\": point " + std::to_string(i) +
                     " is not set; it is left out of the path");
    }
  }
  if (!cameraObject) {
    rh::Log::error("CutScenePlayer \"" + name +
                   "\": no cameraObject; the cut-scene only waits for its duration");
  } else if (path_.empty()) {
    rh::Log::error("CutScenePlayer \"" + name + "\": no points; the camera stays where it is");
  }
  // A bad duration must not keep the cut-scene (and the HUD waiting behind it) going for ever.
  if (!(duration > 0.0f) || !std::isfinite(duration)) {
    rh::Log::error("CutScenePlayer \"" + name + "\": duration " + std::to_string(duration) +
                   " is not a positive number of seconds; the cut-scene ends at once");
  }
  elapsed_ = 0.0f;
  playing_ = true;
  if (cameraObject) cameraObject->setActive(true);
  place(0.0f);
}

void CutScenePlayer::onFrame() {
  if (!playing_) return;
  elapsed_ += static_cast<float>(engine().time().frameTime);
  const bool valid = duration > 0.0f && std::isfinite(duration);
  // A long last frame is capped at 1, so the camera can't overshoot; a bad duration skips the
  // division and finishes on this frame.
  const float progress = valid ? std::min(elapsed_ / duration, 1.0f) : 1.0f;
  place(progress);
  if (progress >= 1.0f) finish();
}

void CutScenePlayer::place(float progress) {
  rh::SceneObject* camera = cameraObject.get();
  if (!camera || path_.empty()) return;
  const size_t legs = path_.size() - 1;
  // With 4 points there are 3 legs: progress 0.5 gives along 1.5, so leg 1 at t 0.5. Progress 1
  // gives 3, held to leg 2 with t 1. A single point gives leg 0 from that point to itself.
  const float along = progress * static_cast<float>(legs);
  const size_t leg = std::min(static_cast<size_t>(along), legs > 0 ? legs - 1 : 0);
  const rh::SceneObject* from = path_[leg].get();
  const rh::SceneObject* to = path_[std::min(leg + 1, legs)].get();
  if (!from || !to) return;  // a point destroyed while playing: hold this frame
  const float t = std::clamp(along - static_cast<float>(leg), 0.0f, 1.0f);
  camera->transform().setPositionAndRotation(
      rh::lerp(from->transform().position(), to->transform().position(), t),
      rh::slerp(from->transform().rotation(), to->transform().rotation(), t));
}

void CutScenePlayer::finish() {
  // Cleared before the switches and calls below, so a restart caused by them is not overwritten.
  playing_ = false;
  if (cameraOffAtEnd && cameraObject) cameraObject->setActive(false);
  if (endObject) {
    endObject->setActive(true);
  } else {
    rh::Log::error("CutScenePlayer \"" + object().name() + "\": no endObject to switch on");
  }
  rh::runTargetCalls(onFinished, {}, object());
}

}  // namespace game
