#pragma once
// A chunked prop (`destruction`, named so in scene files): an intact look that, when the prop
// breaks, is hidden while prepared chunk pieces fly apart; the whole prop is removed a while
// later. A task prop unless InitItem is off.

#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/handle.h"
#include "state/item_id.h"

namespace game {

class destruction : public rh::Component {  // NOLINT: the scene files' type name
 public:
  std::vector<rh::ObjectRef> Chunks;      // inactive pieces with rigidbodies
  std::vector<rh::ObjectRef> HidingObjs;  // the intact look
  float ExplosionForce = 200;
  float ChunksRotation = 20;
  bool DestroyAftertime = true;
  float time = 15;  // seconds from the break to the removal
  rh::ObjectRef FX;
  bool AutoDestroy = false;
  float AutoDestTime = 2;  // seconds from the first frame to the automatic break
  ItemId itemsId = ItemId::bottle;
  bool InitItem = true;  // counts as a task prop
  rh::ObjectRef IndicatorObject;
  rh::ObjectRef deathFx;  // template spawned at the break

  destruction();
  static void describe(rh::FieldTable<destruction>& f);

  void onFirstFrame() override;

  // Breaks the prop now, and cancels a pending automatic break. It has no other guard: a
  // second call breaks and reports again.
  void Crushing();
  // Removes the prop's scene object.
  void DestructObject();
};

}  // namespace game
