/*
 * The first frame checks the assignments, finds the lamp's parts and prepares one material list
 * per state. SwitchLight then applies the opposite state and flips itsOn. Setup does not touch the
 * lamp, so itsOn has to describe how the lamp starts in the scene.
 */
#include "world/lightswitch.h"

#include <string>

#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/log/log.h"
#include "platform/media/audio_source.h"

namespace game {

Lightswitch::Lightswitch() {
  defineOperation("SwitchLight", &Lightswitch::SwitchLight);
}

void Lightswitch::onFirstFrame() {
  if (!lightOn || !lightOff || !probe || !lamp || !lampsMat || !lampsEmissionMat) {
    rh::Log::info("Lightswitch has missing assignments in inspector. Ignoring this lightswitch: " +
                  std::to_string(handleId().serial));
    // Only this component is removed; the switch's object stays in the scene.
    engine().destroy(*this);
    return;
  }
  // Inactive children are searched too, so a lamp whose parts start switched off is still found.
  roomLight = lamp->getComponentInChildren<rh::Light>(/*includeInactive=*/true);
  r = lamp->getComponentInChildren<rh::MeshRenderer>(/*includeInactive=*/true);
  // Both lists have two slots and differ only in the second, which holds the emissive material
  // while the lamp is on.
  offStateMaterials = {lampsMat, lampsMat};
  onStateMaterials = {lampsMat, lampsEmissionMat};
  ready_ = true;
}

void Lightswitch::SwitchLight() {
  if (!ready_) return;  // not yet set up, or ignored for missing assignments
  const glm::vec3 at = transform().position();
  rh::Light* light = roomLight.get();
  rh::MeshRenderer* renderer = r.get();
  // itsOn still holds the old state here: true means this use turns the lamp off.
  if (itsOn) {
    rh::AudioSource::playClipAtPoint(engine(), lightOff, at);
    if (light) light->setEnabled(false);
    if (renderer) renderer->materials = offStateMaterials;
  } else {
    rh::AudioSource::playClipAtPoint(engine(), lightOn, at);
    if (light) light->setEnabled(true);
    if (renderer) renderer->materials = onStateMaterials;
  }
  // Rendered after the light and materials have changed, so the reflection shows the new state.
  if (rh::ReflectionProbe* p = probe.get()) p->renderProbe();
  itsOn = !itsOn;
  rh::Log::debug("Lightswitch \"" + object().name() + (itsOn ? "\" on" : "\" off"));
}

void Lightswitch::describe(rh::FieldTable<Lightswitch>& f) {
  f.field("lightOn", &Lightswitch::lightOn);
  f.field("lightOff", &Lightswitch::lightOff);
  f.field("probe", &Lightswitch::probe);
  f.field("lamp", &Lightswitch::lamp);
  f.field("lampsMat", &Lightswitch::lampsMat);
  f.field("lampsEmissionMat", &Lightswitch::lampsEmissionMat);
  f.field("itsOn", &Lightswitch::itsOn);
}

}  // namespace game
