/*
 * Takes a prop from intact to broken to removed. The first frame registers it, varies its pitch,
 * shows the intact look and may schedule the break; Crushing does the break in one pass and may
 * schedule DestructObject. Both delayed steps are named by string in callLater, so those strings
 * have to match the operation names given in the constructor.
 */
#include "world/chunked_prop.h"

#include <glm/gtc/quaternion.hpp>

#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/media/audio_source.h"
#include "world/prop_parts.h"
#include "world/prop_reports.h"

namespace game {
namespace {

constexpr float kPitchLow = 0.7f;
constexpr float kPitchHigh = 1.1f;
constexpr float kDeathFxRise = 0.5f;

}  // namespace

destruction::destruction() {
  defineOperation("Crushing", &destruction::Crushing);
  defineOperation("DestructObject", &destruction::DestructObject);
}

void destruction::describe(rh::FieldTable<destruction>& f) {
  f.field("Chunks", &destruction::Chunks);
  f.field("HidingObjs", &destruction::HidingObjs);
  f.field("ExplosionForce", &destruction::ExplosionForce);
  f.field("ChunksRotation", &destruction::ChunksRotation);
  f.field("DestroyAftertime", &destruction::DestroyAftertime);
  f.field("time", &destruction::time);
  f.field("FX", &destruction::FX);
  f.field("AutoDestroy", &destruction::AutoDestroy);
  f.field("AutoDestTime", &destruction::AutoDestTime);
  f.field("itemsId", &destruction::itemsId);
  f.field("InitItem", &destruction::InitItem);
  f.field("IndicatorObject", &destruction::IndicatorObject);
  f.field("deathFx", &destruction::deathFx);
}

void destruction::onFirstFrame() {
  if (InitItem) registerTaskProp(itemsId);
  if (AutoDestroy) callLater("Crushing", AutoDestTime);
  randomisePitch(object(), kPitchLow, kPitchHigh);
  for (const rh::ObjectRef& o : HidingObjs) {
    if (o) o->setActive(true);
  }
}

void destruction::Crushing() {
  // A prop broken before its automatic break is due is not broken (and reported) again.
  cancelCalls("Crushing");
  for (const rh::ObjectRef& o : HidingObjs) {
    if (o) o->setActive(false);
  }
  if (FX) FX->setActive(true);
  if (auto* sound = object().getComponent<rh::AudioSource>()) sound->play();
  // The object is neither deactivated nor destroyed at this point, since its sound has just
  // started and DestructObject may still be due on it.
  disableLookAndCollision(object());
  freezeBody(object());
  // InitItem gates both reports just as it gates the registration, so a prop that was not
  // registered is not reported either.
  if (InitItem) reportBreakToLevel();
  releaseChunks(Chunks, ExplosionForce, ChunksRotation, object());
  if (DestroyAftertime) callLater("DestructObject", time);
  if (InitItem) reportBreakToHud(itemsId);
  if (IndicatorObject) engine().destroy(*IndicatorObject);
  if (deathFx) {
    // The rise is along the y axis, whichever way the prop is turned: a prop at height 2 gets its
    // effect at 2.5. The quaternion takes w first, so the one passed below is the identity, no
    // rotation.
    const glm::vec3 at = transform().position() + glm::vec3(0.0f, kDeathFxRise, 0.0f);
    engine().instantiate(*deathFx, at, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  }
}

void destruction::DestructObject() {
  engine().destroy(object());
}

}  // namespace game
