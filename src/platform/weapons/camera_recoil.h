#pragma once
// The view's pitch: the look axis "Mouse Y" tilts it, and the recoil operation (also the
// message "dorecoil") raises it by amount x frame time x 20 degrees. Sits on the view camera
// (or the object carrying it) under the player, whose own yaw the player rotation turns.

#include "platform/engine/component.h"
#include "platform/engine/fields.h"

namespace rh {

class CameraRecoil : public Component {
 public:
  static constexpr float kRecoilRate = 20.0f;

  float sensitivity = 2.0f;  // degrees per unit of "Mouse Y"
  float minPitch = -80.0f;   // degrees, up positive
  float maxPitch = 80.0f;
  float pitch = 0.0f;  // the view's current pitch, up positive

  static void describe(FieldTable<CameraRecoil>& f);

  void recoil(float amount);
  // Raises the view by `degrees` at once (within the limits).
  void raise(float degrees);

  void onCreated() override;
  void onFrame() override;

 private:
  void apply();
};

}  // namespace rh
