#pragma once
// The engine's tweens of interface elements and objects: fade (a canvas group's alpha, else the
// element's graphic), move (a rect's anchored position), rotate (about an axis by an angle) and
// scale (the local scale). Each starts from the value it finds when its delay is over, unless a
// start value is set, follows an easing curve, and runs once or back and forth without end.
//
// Tweens run in real time, not game time: the dialogs they animate open while the game is
// paused. A tween whose object is destroyed ends with it. One per engine; advanced in the
// engine's late frame phase, without allocating.

#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "platform/engine/engine_system.h"
#include "platform/engine/handle.h"
#include "platform/tween/ease_type.h"

namespace rh {

class Engine;
class SceneObject;
class Tweens;

enum class TweenKind { Fade, Move, Rotate, Scale };

// What a tween call returns: the settings of that tween, set before its first frame.
class TweenHandle {
 public:
  TweenHandle(Tweens& owner, uint32_t id) : owner_(&owner), id_(id) {}
  TweenHandle& setEase(EaseType ease);
  TweenHandle& setDelay(float seconds);
  TweenHandle& setFrom(const glm::vec3& value);
  TweenHandle& setFrom(float value) { return setFrom(glm::vec3(value)); }
  TweenHandle& setLoopPingPong();  // back and forth without end
  TweenHandle& setOnce();          // a single run (the default)
  uint32_t id() const { return id_; }

 private:
  Tweens* owner_;
  uint32_t id_;
};

class Tweens : public EngineSystem {
 public:
  static Tweens& of(Engine& engine);
  // Late in the frame, after the systems with a declared place: the tweens move what the
  // frame's game code left.
  Tweens() = default;

  TweenHandle fade(SceneObject& object, float to, float seconds);
  TweenHandle move(SceneObject& object, const glm::vec3& to, float seconds);
  TweenHandle rotate(SceneObject& object, const glm::vec3& axis, float degrees, float seconds);
  TweenHandle scale(SceneObject& object, const glm::vec3& to, float seconds);

  bool isRunning(uint32_t id) const;
  void cancel(uint32_t id);
  size_t runningCount() const { return tweens_.size(); }

  void onFrameLate(Engine& engine) override;

 private:
  friend class TweenHandle;
  struct Tween {
    uint32_t id = 0;
    TweenKind kind = TweenKind::Fade;
    ObjectRef target;
    glm::vec3 from{0.0f};
    glm::vec3 to{0.0f};
    glm::vec3 axis{0.0f, 1.0f, 0.0f};
    glm::quat baseRotation{1.0f, 0.0f, 0.0f, 0.0f};
    bool fromSet = false;
    bool started = false;
    bool pingPong = false;
    EaseType ease = EaseType::linear;
    float duration = 0.0f;
    float delay = 0.0f;
    float elapsed = 0.0f;  // in the current swing
    bool backwards = false;
  };

  TweenHandle add(SceneObject& object, TweenKind kind, const glm::vec3& to, float seconds);
  Tween* find(uint32_t id);
  // Reads the start value off the object; false when it has nothing to tween.
  static bool start(Tween& t, SceneObject& object);
  // Puts the value at eased progress `e` (0 to 1 along from -> to) on the object.
  static void apply(const Tween& t, SceneObject& object, float e);

  std::vector<Tween> tweens_;
  uint32_t nextId_ = 1;
};

}  // namespace rh
