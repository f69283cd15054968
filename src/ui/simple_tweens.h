#pragma once
// Motion for interface elements, started each time the element is shown: a fade, a move (after
// a delay as long as the move), an endless swing about the up axis, and a scale (once or back
// and forth). Tweens of an earlier showing are left to run.

#include <glm/glm.hpp>

#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/handle.h"
#include "platform/tween/ease_type.h"

namespace rh {
class UiRect;
}  // namespace rh

namespace game {

class SimpleFade : public rh::Component {
 public:
  rh::Ref<rh::UiRect> Panel;  // unset: the own element
  float alphaSizeFrom = 0.0f;
  float alphaSizeTo = 1.0f;
  float time = 2.0f;
  rh::EaseType easeType = rh::EaseType::linear;

  static void describe(rh::FieldTable<SimpleFade>& f);
  void onEnabled() override;
};

class SimpleMove : public rh::Component {
 public:
  rh::Ref<rh::UiRect> Panel;      // the own element
  glm::vec3 finalPosition{0.0f};  // the anchored position it moves to
  float time = 1.0f;              // the move's length and the wait before it
  rh::EaseType easeType = rh::EaseType::linear;
  glm::vec3 startPosition{0.0f};  // the anchored position when it was created

  static void describe(rh::FieldTable<SimpleMove>& f);
  void onCreated() override;
  void onEnabled() override;
  void onDisabled() override;  // back to startPosition at once
};

class SimpleRotate : public rh::Component {
 public:
  rh::ObjectRef Panel;  // the own object
  float time = 2.0f;
  float angle = 360.0f;
  rh::EaseType easeType = rh::EaseType::easeOutElastic;

  static void describe(rh::FieldTable<SimpleRotate>& f);
  void onEnabled() override;
};

class SimpleScale : public rh::Component {
 public:
  rh::Ref<rh::UiRect> Panel;  // the own element
  glm::vec3 finalSize{1.0f};
  float time = 1.0f;
  rh::EaseType easeType = rh::EaseType::linear;
  bool isLoop = false;

  static void describe(rh::FieldTable<SimpleScale>& f);
  void onEnabled() override;
};

}  // namespace game
