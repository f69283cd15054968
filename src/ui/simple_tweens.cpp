/*
 * Starts tweens on interface elements from onEnabled, so showing an element again starts its
 * motion again. Each component finds its own element or object, hands target, duration and easing
 * to the engine's tween service, and keeps no handle to the running tween. The move is the one
 * that also remembers a start position, recorded at creation and written back on disabling.
 */
#include "ui/simple_tweens.h"

#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/tween/tweens.h"
#include "platform/ui/ui_rect.h"

namespace game {
namespace {

constexpr glm::vec3 kUp{0.0f, 1.0f, 0.0f};

}  // namespace

void SimpleFade::describe(rh::FieldTable<SimpleFade>& f) {
  f.field("Panel", &SimpleFade::Panel);
  f.field("alphaSizeFrom", &SimpleFade::alphaSizeFrom);
  f.field("alphaSizeTo", &SimpleFade::alphaSizeTo);
  f.field("time", &SimpleFade::time);
  f.field("easeType", &SimpleFade::easeType);
}

void SimpleFade::onEnabled() {
  Panel = object().getComponent<rh::UiRect>();
  // The explicit start value makes each showing fade from alphaSizeFrom, whatever alpha the last
  // one ended with.
  rh::Tweens::of(engine())
      .fade(object(), alphaSizeTo, time)
      .setFrom(alphaSizeFrom)
      .setEase(easeType);
}

void SimpleMove::describe(rh::FieldTable<SimpleMove>& f) {
  f.field("Panel", &SimpleMove::Panel);
  f.field("finalPosition", &SimpleMove::finalPosition);
  f.field("time", &SimpleMove::time);
  f.field("easeType", &SimpleMove::easeType);
}

void SimpleMove::onCreated() {
  Panel = object().getComponent<rh::UiRect>();
  // Taken once at creation rather than at each showing, so a position reached halfway through a
  // move does not become the one to return to.
  if (const rh::UiRect* rect = Panel.get()) startPosition = glm::vec3(rect->anchoredPosition, 0.0f);
}

void SimpleMove::onEnabled() {
  rh::UiRect* rect = Panel.get();
  if (!rect) return;
  rh::Tweens::of(engine())
      .move(rect->object(), finalPosition, time)
      .setDelay(time)
      .setEase(easeType);
}

void SimpleMove::onDisabled() {
  // Only x and y go back; the stored z is a filler 0, as an anchored position has two components.
  if (rh::UiRect* rect = Panel.get()) rect->anchoredPosition = glm::vec2(startPosition);
}

void SimpleRotate::describe(rh::FieldTable<SimpleRotate>& f) {
  f.field("Panel", &SimpleRotate::Panel);
  f.field("time", &SimpleRotate::time);
  f.field("angle", &SimpleRotate::angle);
  f.field("easeType", &SimpleRotate::easeType);
}

void SimpleRotate::onEnabled() {
  Panel = rh::ObjectRef(&object());
  // Turning about the y axis makes a flat element narrow and widen instead of spinning within the
  // screen's plane.
  rh::Tweens::of(engine()).rotate(object(), kUp, angle, time).setEase(easeType).setLoopPingPong();
}

void SimpleScale::describe(rh::FieldTable<SimpleScale>& f) {
  f.field("Panel", &SimpleScale::Panel);
  f.field("finalSize", &SimpleScale::finalSize);
  f.field("time", &SimpleScale::time);
  f.field("easeType", &SimpleScale::easeType);
  f.field("isLoop", &SimpleScale::isLoop);
}

void SimpleScale::onEnabled() {
  Panel = object().getComponent<rh::UiRect>();
  rh::TweenHandle tween = rh::Tweens::of(engine()).scale(object(), finalSize, time);
  tween.setEase(easeType);
  if (isLoop) {
    tween.setLoopPingPong();
  } else {
    tween.setOnce();
  }
}

}  // namespace game
