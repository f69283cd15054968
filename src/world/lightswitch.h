#pragma once
// A light switch on the wall: "SwitchLight" (sent by the house's interaction handler when the
// player uses it) toggles the room's lamp: its light, its glowing material and the room's
// reflection probe, with a click sound.

#include <memory>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/handle.h"
#include "platform/media/audio_clip.h"
#include "platform/media/light.h"
#include "platform/media/material.h"
#include "platform/media/mesh_renderer.h"
#include "platform/media/reflection_probe.h"

namespace game {

class Lightswitch : public rh::Component {
 public:
  std::shared_ptr<rh::AudioClip> lightOn;
  std::shared_ptr<rh::AudioClip> lightOff;
  rh::Ref<rh::ReflectionProbe> probe;
  rh::ObjectRef lamp;  // a light and a renderer among its children
  std::shared_ptr<rh::Material> lampsMat;
  std::shared_ptr<rh::Material> lampsEmissionMat;
  bool itsOn = false;

  // Built on the first frame.
  rh::Ref<rh::Light> roomLight;
  rh::Ref<rh::MeshRenderer> r;
  std::vector<std::shared_ptr<rh::Material>> offStateMaterials;
  std::vector<std::shared_ptr<rh::Material>> onStateMaterials;

  Lightswitch();
  void onFirstFrame() override;
  void SwitchLight();

  static void describe(rh::FieldTable<Lightswitch>& f);

 private:
  bool ready_ = false;
};

}  // namespace game
