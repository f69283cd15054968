/*
 * Holds the candidates of the moment and chooses among them. One of the gather functions refills
 * the lists, and the pick functions return pointers into them, so a picked target must not be used
 * after the next gather or reset(). What lasts from frame to frame is the current target with the
 * time it was taken up, and the list of targets to leave alone, which follow() and skip()
 * maintain.
 */
#include "bots/target_picker.h"

#include <algorithm>

#include "bots/walk_probe.h"
#include "level/levels_controller.h"
#include "platform/engine/scene_object.h"

namespace game {
namespace {

// Height is ignored: a target on a shelf is as near as one on the floor below it.
float flatDistance(const glm::vec3& a, const glm::vec3& b) {
  return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
}

}  // namespace

TargetPicker::TargetPicker() {
  heads_.reserve(16);
  props_.reserve(32);
  unshootable_.reserve(8);
  skipped_.reserve(16);
}

void TargetPicker::reset() {
  heads_.clear();
  props_.clear();
  unshootable_.clear();
  skipped_.clear();
  current_ = {};
  since_ = 0;
}

void TargetPicker::gatherCampaign(rh::Engine& engine, const LevelsController& level) {
  heads_.clear();
  props_.clear();
  unshootable_.clear();
  if (level.headShotsOwed() > 0) collectHostileHeads(engine, scratch_, heads_);
  if (rh::SceneObject* wave = level.currentWaveParent()) {
    collectWaveProps(*wave, scratch_, props_, unshootable_);
  }
  // Breaking the last prop of the last wave ends the level, and owing head shots then loses
  // it: that prop waits while there is a zombie left to score them on.
  if (!heads_.empty() && level.oneTaskPropLeft()) props_.clear();
}

void TargetPicker::gatherOpenWorld(rh::Engine& engine) {
  heads_.clear();
  props_.clear();
  unshootable_.clear();
  collectExplodingProps(engine, scratch_, props_);
}

const ShotTarget* TargetPicker::pickVisible(WalkProbe& probe, const glm::vec3& eye, float range,
                                            uint32_t layers, const glm::vec3& feet, double now) {
  // Props are looked at only when no head can be shot, so a distant visible head beats a prop
  // close by.
  for (const std::vector<ShotTarget>* list : {&heads_, &props_}) {
    const ShotTarget* best = nullptr;
    float bestDistance = 0;
    for (const ShotTarget& t : *list) {
      if (isSkipped(t.object.get(), now)) continue;
      // This re-aims the caller's probe at each candidate in turn. Afterwards it may be aimed at a
      // different target from the one returned, so call aimAt() again before relying on it.
      probe.aimAt(t, range, layers);
      if (!probe.canShootFrom(eye)) continue;
      // The current target wins even over a nearer one already found, but only within its own
      // list: a current prop still yields to a visible head.
      if (t.object == current_) return &t;
      const float d = flatDistance(feet, t.aimPoint);
      if (!best || d < bestDistance) {
        best = &t;
        bestDistance = d;
      }
    }
    if (best) return best;
  }
  return nullptr;
}

const ShotTarget* TargetPicker::pickNearest(const glm::vec3& feet, double now) const {
  // The first pass leaves out skipped targets in both lists, so a prop that is not skipped comes
  // before a skipped head; the second pass takes whatever is nearest.
  for (bool honourSkips : {true, false}) {
    for (const std::vector<ShotTarget>* list : {&heads_, &props_}) {
      const ShotTarget* best = nullptr;
      float bestDistance = 0;
      for (const ShotTarget& t : *list) {
        if (honourSkips && isSkipped(t.object.get(), now)) continue;
        const float d = flatDistance(feet, t.aimPoint);
        if (!best || d < bestDistance) {
          best = &t;
          bestDistance = d;
        }
      }
      if (best) return best;
    }
  }
  return nullptr;
}

bool TargetPicker::follow(const rh::ObjectRef& target, double now) {
  // Following the same target again must not restart its clock, or overdue() would never come
  // true.
  if (current_ == target) return false;
  current_ = target;
  since_ = now;
  return true;
}

const TargetPicker::Skipped* TargetPicker::findSkipped(const rh::SceneObject* object) const {
  if (!object) return nullptr;
  const rh::ObjectRef ref(object);
  // Expired entries are returned as well, so the place where the bot gave up stays known after the
  // target may be tried again.
  for (const Skipped& s : skipped_) {
    if (s.object == ref) return &s;
  }
  return nullptr;
}

bool TargetPicker::isSkipped(const rh::SceneObject* object, double now) const {
  const Skipped* s = findSkipped(object);
  return s && s->until > now;
}

void TargetPicker::skip(const rh::ObjectRef& object, double now, const glm::vec3& where) {
  // Old entries are purged only here: expired ones, those whose object is gone, and an earlier one
  // for the same object. A skip at 20 s therefore leaves a single entry lasting until 26 s.
  std::erase_if(skipped_, [&](const Skipped& s) {
    return s.until <= now || !s.object || s.object == object;
  });
  skipped_.push_back({object, now + kSkipSeconds, where});
  if (current_ == object) current_ = {};
}

}  // namespace game
