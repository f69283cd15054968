#pragma once
// Marks an object the player can use or pick up: while the player's reticle rests on it (or on
// one of its children), the player's pick button is shown.

#include <string>

#include "platform/engine/component.h"
#include "platform/engine/fields.h"

namespace rh {

class Usable : public Component {
 public:
  std::string prompt;  // what the button offers ("Pick up", "Open"), for the HUD

  static void describe(FieldTable<Usable>& f) { f.field("prompt", &Usable::prompt); }
};

}  // namespace rh
