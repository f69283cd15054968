/*
 * A hit or the automatic timer leads to Crushing, which reports the break, disables the barrel's
 * look and collision and releases the chunks. The disabled renderer then serves as the "broken"
 * mark that lets the physics step fade the light. The object itself has to outlive the break for
 * that fade, so its removal is a separate delayed call.
 */
#include "world/metal_barrel.h"

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/media/light.h"
#include "world/prop_parts.h"
#include "world/prop_reports.h"

namespace game {
namespace {

constexpr float kPitchLow = 1.0f;
constexpr float kPitchHigh = 1.3f;

}  // namespace

MetalBarrel::MetalBarrel() {
  // These names must match the strings given to callLater and cancelCalls below.
  defineOperation("Crushing", &MetalBarrel::Crushing);
  defineOperation("DestructObject", &MetalBarrel::DestructObject);
}

void MetalBarrel::describe(rh::FieldTable<MetalBarrel>& f) {
  f.field("Chunks", &MetalBarrel::Chunks);
  f.field("ExplosionForce", &MetalBarrel::ExplosionForce);
  f.field("ChunksRotation", &MetalBarrel::ChunksRotation);
  f.field("DestroyAfterTime", &MetalBarrel::DestroyAfterTime);
  f.field("time", &MetalBarrel::time);
  f.field("ExpLight", &MetalBarrel::ExpLight);
  f.field("FireFX", &MetalBarrel::FireFX);
  f.field("AutoDestroy", &MetalBarrel::AutoDestroy);
  f.field("AutoDestTime", &MetalBarrel::AutoDestTime);
  f.field("itemid", &MetalBarrel::itemid);
}

void MetalBarrel::onFirstFrame() {
  registerTaskProp(itemid);
  // Scheduled by name so that an earlier break can cancel it.
  if (AutoDestroy) callLater("Crushing", AutoDestTime);
  if (FireFX) FireFX->setActive(false);
  randomisePitch(object(), kPitchLow, kPitchHigh);
}

void MetalBarrel::onPhysicsStep() {
  rh::SceneObject* lightObject = ExpLight.get();
  if (!lightObject) return;
  auto* light = lightObject->getComponent<rh::Light>();
  // An intact barrel keeps its light at full strength. After the break a level of 1.0 goes 0.7,
  // 0.4, 0.1, 0 in four steps.
  if (!light || light->intensity <= 0.0f || !rendererDisabled(object())) return;
  // Stops at 0 rather than going negative, which a renderer would read as light taken away.
  light->intensity = std::max(0.0f, light->intensity - kLightFadePerStep);
}

void MetalBarrel::Crushing() {
  // A prop broken before its automatic break is due is not broken (and reported) again.
  cancelCalls("Crushing");
  reportBreakToHud(itemid);
  if (FireFX) FireFX->setActive(false);
  disableLookAndCollision(object());
  freezeBody(object());
  reportBreakToLevel();
  releaseChunks(Chunks, ExplosionForce, ChunksRotation, object());
  // The wait starts at the break. Without DestroyAfterTime the broken barrel's object stays in the
  // scene.
  if (DestroyAfterTime) callLater("DestructObject", time);
}

void MetalBarrel::DestructObject() {
  engine().destroy(object());
}

}  // namespace game
