#pragma once
// A desk lamp: when hit, its own look is hidden and a prepared broken lamp appears with its
// animation. A task prop.

#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/handle.h"
#include "state/item_id.h"

namespace game {

class DeskLamp : public rh::Component {
 public:
  rh::ObjectRef brokenObj;  // inactive until the break; carries an animation and a sound source
  std::vector<rh::ObjectRef> hidingObjs;
  ItemId itemid = ItemId::bottle;

  DeskLamp();
  static void describe(rh::FieldTable<DeskLamp>& f);

  void onFirstFrame() override;
  // Breaks the lamp; its collider goes off, so no further hit reaches it.
  void Crushing();
};

}  // namespace game
