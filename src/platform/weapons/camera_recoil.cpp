/*
 * Holds one pitch angle that look input and recoil both change through raise, which clamps it and
 * writes it to the transform.
 */
#include "platform/weapons/camera_recoil.h"

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/input/virtual_input.h"
#include "platform/media/view_settings.h"

namespace rh {

void CameraRecoil::describe(FieldTable<CameraRecoil>& f) {
  f.field("sensitivity", &CameraRecoil::sensitivity);
  f.field("minPitch", &CameraRecoil::minPitch);
  f.field("maxPitch", &CameraRecoil::maxPitch);
  f.field("pitch", &CameraRecoil::pitch);
}

void CameraRecoil::onCreated() {
  defineOperation("dorecoil", &CameraRecoil::recoil);
}

void CameraRecoil::recoil(float amount) {
  raise(amount * static_cast<float>(engine().deltaTime()) * kRecoilRate);
}

void CameraRecoil::raise(float degrees) {
  pitch = std::clamp(pitch + degrees, minPitch, maxPitch);
  apply();
}

void CameraRecoil::onFrame() {
  const ViewSettings* view = engine().findService<ViewSettings>();
  const float look =
      VirtualInput::of(engine()).getAxis("Mouse Y") * (view && view->invertY ? -1.0f : 1.0f);
  if (look != 0.0f) raise(look * sensitivity);
}

// Pitch in the transform's convention is positive downwards.
void CameraRecoil::apply() {
  // Yaw and roll are written as zero, so this object cannot carry a local turn of its own.
  transform().setLocalEulerAngles({-pitch, 0.0f, 0.0f});
}

}  // namespace rh
