#pragma once
// A small cut-scene sequencer: each time it is switched on, it flies its camera object through
// a list of points (position and rotation of each point object, in world space) over `duration`
// seconds of game time, spending an equal share of the time on each leg, then switches the
// camera object off (so the player's own camera takes over again), switches on its end object
// and runs its `onFinished` scene calls.
//
// The opening cut-scene of the campaign uses it: the end object carries ControlsOn, which
// brings the HUD back, and onFinished shows the first levels' hints (LevelsController.OnLevelOn).
// Paused (time scale 0), it holds still.

#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/handle.h"
#include "platform/ui/target_call.h"

namespace game {

class CutScenePlayer : public rh::Component {
 public:
  static constexpr float kDefaultDuration = 6.0f;

  // Set in the scene.
  rh::ObjectRef cameraObject;         // moved along the points
  std::vector<rh::ObjectRef> points;  // the path, in order; one point holds the camera still
  float duration = kDefaultDuration;  // seconds of game time from the first point to the last
  rh::ObjectRef endObject;            // switched on when the camera reaches the last point
  bool cameraOffAtEnd = true;         // switch the camera object off at the end
  std::vector<rh::TargetCall> onFinished;

  static void describe(rh::FieldTable<CutScenePlayer>& f);

  void onEnabled() override;  // (re)starts from the first point
  void onFrame() override;

  bool isPlaying() const { return playing_; }
  float elapsed() const { return elapsed_; }

 private:
  void place(float progress);  // 0 at the first point, 1 at the last
  void finish();

  std::vector<rh::ObjectRef> path_;  // the points that were set, taken when switched on
  float elapsed_ = 0.0f;
  bool playing_ = false;
};

}  // namespace game
