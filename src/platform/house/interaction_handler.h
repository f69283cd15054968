#pragma once
// The house's interaction handler, on the player: when the "Use" input (E, or the touch "Use"
// button) goes down, it looks through the centre of the main camera's view and, if a fitting is
// within reach, sends it "SwitchLight" (light switches answer; anything else ignores it).

#include <cstdint>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/physics/physics_types.h"

namespace rh {

class InteractionHandler : public Component {
 public:
  float reach = 2.5f;        // metres from the camera
  uint32_t layerMask = ~0u;  // layers the look ray tests
  int lastSent = 0;          // receivers of the last "SwitchLight", for the inspector

  void onFrame() override;
  // Looks now, whatever the input; true when something within reach took "SwitchLight".
  bool interact();

  static void describe(FieldTable<InteractionHandler>& f);

 private:
  std::vector<RaycastHit> hits_;  // reused by every look
};

}  // namespace rh
