/*
 * Runs fades, moves, rotations and scales as plain records in one vector, advanced late in each
 * frame by real frame time. A call such as fade() appends a record and returns a handle that holds
 * only its id. The handle's setters look the record up again by that id, because growth and
 * removal move records about in memory. onFrameLate() uses up the delay, has start() capture the
 * starting value, then has apply() write the eased value until the run is over.
 */
#include "platform/tween/tweens.h"

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/transform.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_rect.h"

namespace rh {
namespace {

// A group wins over a graphic, in the same order as in writeAlpha(), so the start value comes from
// the component that is later written. `found` tells a real alpha of 0 from an object that has
// neither.
float readAlpha(const SceneObject& object, bool& found) {
  found = true;
  if (const CanvasGroup* group = object.getComponent<CanvasGroup>()) return group->alpha;
  if (const UiGraphic* graphic = object.getComponent<UiGraphic>()) return graphic->colour.a;
  found = false;
  return 0.0f;
}

void writeAlpha(SceneObject& object, float alpha) {
  if (CanvasGroup* group = object.getComponent<CanvasGroup>()) {
    group->alpha = alpha;
  } else if (UiGraphic* graphic = object.getComponent<UiGraphic>()) {
    graphic->colour.a = alpha;
  }
}

}  // namespace

TweenHandle& TweenHandle::setEase(EaseType ease) {
  if (auto* t = owner_->find(id_)) t->ease = ease;
  return *this;
}

// A negative delay counts as none. Once the tween has ended, find() returns null and the call does
// nothing.
TweenHandle& TweenHandle::setDelay(float seconds) {
  if (auto* t = owner_->find(id_)) t->delay = std::max(0.0f, seconds);
  return *this;
}

TweenHandle& TweenHandle::setFrom(const glm::vec3& value) {
  if (auto* t = owner_->find(id_)) {
    t->from = value;
    // Keeps start() from replacing this value with the object's current one.
    t->fromSet = true;
  }
  return *this;
}

TweenHandle& TweenHandle::setLoopPingPong() {
  if (auto* t = owner_->find(id_)) t->pingPong = true;
  return *this;
}

TweenHandle& TweenHandle::setOnce() {
  if (auto* t = owner_->find(id_)) t->pingPong = false;
  return *this;
}

Tweens& Tweens::of(Engine& engine) {
  return engine.service<Tweens>();
}

TweenHandle Tweens::add(SceneObject& object, TweenKind kind, const glm::vec3& to, float seconds) {
  Tween t;
  t.id = nextId_++;
  t.kind = kind;
  t.target = ObjectRef(&object);
  t.to = to;
  t.duration = std::max(0.0f, seconds);
  tweens_.push_back(t);
  return TweenHandle(*this, t.id);
}

TweenHandle Tweens::fade(SceneObject& object, float to, float seconds) {
  return add(object, TweenKind::Fade, glm::vec3(to), seconds);
}

TweenHandle Tweens::move(SceneObject& object, const glm::vec3& to, float seconds) {
  return add(object, TweenKind::Move, to, seconds);
}

TweenHandle Tweens::rotate(SceneObject& object, const glm::vec3& axis, float degrees,
                           float seconds) {
  TweenHandle h = add(object, TweenKind::Rotate, glm::vec3(degrees), seconds);
  // A zero axis is kept as it is, because normalizing it would divide by zero.
  if (Tween* t = find(h.id())) t->axis = glm::length(axis) > 0.0f ? glm::normalize(axis) : axis;
  return h;
}

TweenHandle Tweens::scale(SceneObject& object, const glm::vec3& to, float seconds) {
  return add(object, TweenKind::Scale, to, seconds);
}

// The pointer holds only until tweens_ next grows or loses a record, so look it up afresh for each
// use.
Tweens::Tween* Tweens::find(uint32_t id) {
  for (Tween& t : tweens_) {
    if (t.id == id) return &t;
  }
  return nullptr;
}

bool Tweens::isRunning(uint32_t id) const {
  return std::any_of(tweens_.begin(), tweens_.end(), [id](const Tween& t) { return t.id == id; });
}

void Tweens::cancel(uint32_t id) {
  std::erase_if(tweens_, [id](const Tween& t) { return t.id == id; });
}

// Called once per tween, when its delay is used up; returning false ends the tween before anything
// is written.
bool Tweens::start(Tween& t, SceneObject& object) {
  switch (t.kind) {
    case TweenKind::Fade: {
      bool found = false;
      const float alpha = readAlpha(object, found);
      if (!found) return false;
      if (!t.fromSet) t.from = glm::vec3(alpha);
      return true;
    }
    case TweenKind::Move: {
      const UiRect* rect = object.getComponent<UiRect>();
      if (!rect) return false;
      if (!t.fromSet) t.from = glm::vec3(rect->anchoredPosition, 0.0f);
      return true;
    }
    case TweenKind::Rotate:
      // apply() turns from this fixed rotation each frame, so the angle is measured from the start
      // and does not pile up.
      t.baseRotation = object.transform().localRotation();
      if (!t.fromSet) t.from = glm::vec3(0.0f);
      return true;
    case TweenKind::Scale:
      if (!t.fromSet) t.from = object.transform().localScale();
      return true;
  }
  return false;
}

void Tweens::apply(const Tween& t, SceneObject& object, float e) {
  // `e` can leave 0 to 1 with the back and elastic curves, so the value may overshoot: from 2 to
  // 6, 0.25 gives 3 and 1.1 gives 6.4.
  const glm::vec3 value = t.from + (t.to - t.from) * e;
  switch (t.kind) {
    case TweenKind::Fade:
      writeAlpha(object, value.x);
      break;
    case TweenKind::Move:
      if (UiRect* rect = object.getComponent<UiRect>()) rect->anchoredPosition = glm::vec2(value);
      break;
    case TweenKind::Rotate:
      object.transform().setLocalRotation(t.baseRotation *
                                          glm::angleAxis(glm::radians(value.x), t.axis));
      break;
    case TweenKind::Scale:
      object.transform().setLocalScale(value);
      break;
  }
}

void Tweens::onFrameLate(Engine& engine) {
  const float dt = static_cast<float>(engine.time().realFrameTime);
  for (size_t i = 0; i < tweens_.size();) {
    Tween& t = tweens_[i];
    SceneObject* object = t.target.get();
    bool done = object == nullptr;
    if (!done) {
      float step = dt;
      if (t.delay > 0.0f) {
        const float used = std::min(t.delay, step);
        t.delay -= used;
        // What is left of the frame goes into the tween: a delay of 0.010 s in a frame of 0.016 s
        // leaves a step of 0.006 s.
        step -= used;
      }
      if (t.delay <= 0.0f) {
        if (!t.started) {
          t.started = true;
          done = !start(t, *object);
        }
        if (!done) {
          t.elapsed += step;
          // A zero duration jumps to the end on the first step, without dividing by zero.
          float progress = t.duration > 0.0f ? std::min(1.0f, t.elapsed / t.duration) : 1.0f;
          const bool swingOver = progress >= 1.0f;
          apply(t, *object, easeValue(t.ease, t.backwards ? 1.0f - progress : progress));
          if (swingOver) {
            if (t.pingPong && t.duration > 0.0f) {
              // Carries the excess into the next swing to keep the rhythm: 1.02 s into a 1 s
              // swing, the way back begins at 0.02 s.
              t.elapsed -= t.duration;
              t.backwards = !t.backwards;
            } else {
              done = true;
            }
          }
        }
      }
    }
    if (done) {
      // The last record fills the gap, so removal is cheap but order is not kept. `i` stays put so
      // that the moved record still gets its step this frame.
      tweens_[i] = tweens_.back();
      tweens_.pop_back();
    } else {
      ++i;
    }
  }
}

}  // namespace rh
