#pragma once
// What the autopilot shoots at next. Each frame it gathers the targets of the moment (in the
// campaign: the heads of live hostile zombies while the level still needs head shots, and the
// intact task props of the current wave; in the open world: the intact exploding props), then
// picks one: the nearest it can shoot from where it stands, heads before props and the current
// target before any other (so it does not swap between two it can both see), else the nearest
// one to walk to. A target it could not get or hit for a while is left alone for a few seconds,
// and shot from somewhere else next time.

#include <glm/glm.hpp>
#include <vector>

#include "bots/shot_targets.h"
#include "platform/engine/handle.h"

namespace rh {
class Engine;
class SceneObject;
}  // namespace rh

namespace game {

class LevelsController;
class WalkProbe;

class TargetPicker {
 public:
  static constexpr double kGiveUpSeconds = 8.0;     // on one target before trying another
  static constexpr double kSkipSeconds = 6.0;       // how long a given-up target is left alone
  static constexpr float kNewPlaceDistance = 1.5f;  // from where it gave up on a target

  struct Skipped {
    rh::ObjectRef object;
    double until = 0;
    glm::vec3 where{0.0f};  // where the bot stood when it gave up
  };

  TargetPicker();
  void reset();  // a new scene

  // This frame's targets in the campaign. Task props that no shot can break (no collider of
  // their own) are kept in unshootable().
  void gatherCampaign(rh::Engine& engine, const LevelsController& level);
  void gatherOpenWorld(rh::Engine& engine);
  const std::vector<rh::SceneObject*>& unshootable() const { return unshootable_; }

  // The nearest target that can be shot from `eye` (see the class comment); null when none.
  const ShotTarget* pickVisible(WalkProbe& probe, const glm::vec3& eye, float range,
                                uint32_t layers, const glm::vec3& feet, double now);
  // The nearest target to walk to, given-up ones only when nothing else is left.
  const ShotTarget* pickNearest(const glm::vec3& feet, double now) const;

  // Follows `target` from now on; true when it is a new one (its clock starts again).
  bool follow(const rh::ObjectRef& target, double now);
  // Whether the current target has been followed too long without success.
  bool overdue(double now) const { return now - since_ > kGiveUpSeconds; }
  // Leaves `object` alone for a while; it is dropped as the current target.
  void skip(const rh::ObjectRef& object, double now, const glm::vec3& where);
  const Skipped* findSkipped(const rh::SceneObject* object) const;

 private:
  bool isSkipped(const rh::SceneObject* object, double now) const;

  TargetScratch scratch_;
  std::vector<ShotTarget> heads_;
  std::vector<ShotTarget> props_;
  std::vector<rh::SceneObject*> unshootable_;
  std::vector<Skipped> skipped_;
  rh::ObjectRef current_;  // the target being aimed at or walked to
  double since_ = 0;       // game time it became the target
};

}  // namespace game
