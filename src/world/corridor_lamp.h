#pragma once
// A corridor lamp: the first hit plays its break animation, sound and sparks and swaps its mesh
// for the broken one; it stays in the scene, broken. A task prop, reported once.

#include <memory>

#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/handle.h"
#include "platform/media/mesh.h"
#include "state/item_id.h"

namespace game {

class CorridorLamp : public rh::Component {
 public:
  rh::ObjectRef NormalMesh;  // carries a skinned mesh renderer or a mesh filter
  std::shared_ptr<rh::Mesh> BrokenMesh;
  rh::ObjectRef FX;  // carries a particle system
  bool Crushed = false;
  ItemId itemid = ItemId::bottle;
  rh::ObjectRef IndicatorObject;

  CorridorLamp();
  static void describe(rh::FieldTable<CorridorLamp>& f);

  void onFirstFrame() override;
  // Breaks the lamp on the first call only; every call removes the indicator if it is left.
  void Crushing();

 private:
  void swapToBrokenMesh();
};

}  // namespace game
