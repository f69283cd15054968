/*
 * Crushing breaks the lamp once, guarded by Crushed: it sends the two reports, then runs the
 * animation, the sound, the sparks and the mesh swap. Each effect stands alone, so a missing
 * component or reference skips that one and the rest still run. A mesh swap that cannot be done is
 * logged as an error; the other gaps pass silently.
 */
#include "world/corridor_lamp.h"

#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/log/log.h"
#include "platform/media/audio_source.h"
#include "platform/media/clip_player.h"
#include "platform/media/mesh_renderer.h"
#include "platform/media/particle_system.h"
#include "world/prop_parts.h"
#include "world/prop_reports.h"

namespace game {
namespace {

constexpr float kPitchLow = 0.8f;
constexpr float kPitchHigh = 1.2f;

}  // namespace

CorridorLamp::CorridorLamp() {
  defineOperation("Crushing", &CorridorLamp::Crushing);
}

void CorridorLamp::describe(rh::FieldTable<CorridorLamp>& f) {
  f.field("NormalMesh", &CorridorLamp::NormalMesh);
  f.field("BrokenMesh", &CorridorLamp::BrokenMesh);
  f.field("FX", &CorridorLamp::FX);
  f.field("Crushed", &CorridorLamp::Crushed);
  f.field("itemid", &CorridorLamp::itemid);
  f.field("IndicatorObject", &CorridorLamp::IndicatorObject);
}

void CorridorLamp::onFirstFrame() {
  registerTaskProp(itemid);
  randomisePitch(object(), kPitchLow, kPitchHigh);
}

void CorridorLamp::Crushing() {
  if (!Crushed) {
    // Set before the reports, so a call that came back into Crushing from one of them would not
    // break the lamp twice. A lamp that starts with the flag set skips the reports and effects.
    Crushed = true;
    reportBreakToHud(itemid);
    reportBreakToLevel();
    if (auto* animation = object().getComponent<rh::ClipPlayer>()) animation->play();
    if (auto* sound = object().getComponent<rh::AudioSource>()) sound->play();
    if (auto* sparks = FX ? FX->getComponent<rh::ParticleSystem>() : nullptr) {
      // Emission is switched on before play, so the particle system can sit in the scene with
      // emission off until the break.
      sparks->emissionEnabled = true;
      sparks->play();
    }
    swapToBrokenMesh();
  }
  if (IndicatorObject) engine().destroy(*IndicatorObject);
}

void CorridorLamp::swapToBrokenMesh() {
  rh::SceneObject* target = NormalMesh.get();
  if (!target) {
    rh::Log::error("CorridorLamp \"" + object().name() + "\": NormalMesh is not set; no mesh swap");
    return;
  }
  // The skinned renderer is tried first and the mesh filter serves as the fallback. On a target
  // with both, the filter's mesh stays as it was.
  if (auto* skinned = target->getComponent<rh::SkinnedMeshRenderer>()) {
    skinned->sharedMesh = BrokenMesh;
  } else if (auto* filter = target->getComponent<rh::MeshFilter>()) {
    filter->mesh = BrokenMesh;
  } else {
    rh::Log::error("CorridorLamp \"" + object().name() + "\": \"" + target->name() +
                   "\" has neither a skinned mesh renderer nor a mesh filter; no mesh swap");
  }
}

}  // namespace game
