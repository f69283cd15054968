#pragma once
// Neighbours call the police (`SpawnPolice`, one per neighbour NPC): the first time a neighbour
// attacks, the next police character of its list is switched on, up to three police in all
// until the shared count is reset (by the HUD, on a replay or when the player's hit points run
// out).
//
// The character layer's NPC AI knows nothing of police, so the per-NPC police flags live here,
// next to the NpcAi: `isPolice` marks a policeman (police NPCs normally carry no SpawnPolice at
// all, which also keeps them from calling), `spawnNewPolice` and `policeSpawned` are set once
// the neighbour has called. An NPC without a SpawnPolice never calls the police.

#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/handle.h"

namespace rh {
class Engine;
}

namespace game {

class SpawnPolice : public rh::Component {
 public:
  std::vector<rh::ObjectRef> policeModels;  // inactive until called; at least three
  bool isPolice = false;
  bool spawnNewPolice = false;
  bool policeSpawned = false;

  // Police called since the last reset, shared by every neighbour; at most 3.
  static int policeModelCount;
  static constexpr int kMostPoliceIndex = 2;  // calls are taken while the count is at most this

  // Logs "working" and switches on policeModels[policeModelCount].
  void SpawnPoliceModel();
  // Back to 0, so the next attack calls the first police model again.
  static void resetPoliceModelCount() { policeModelCount = 0; }

  static void describe(rh::FieldTable<SpawnPolice>& f) {
    f.field("policeModels", &SpawnPolice::policeModels);
    f.field("isPolice", &SpawnPolice::isPolice);
    f.field("spawnNewPolice", &SpawnPolice::spawnNewPolice);
    f.field("policeSpawned", &SpawnPolice::policeSpawned);
  }
};

// Hooks the police call into the NPC AI's attack (CharacterHooks::onNpcAttack), after any
// handler already there. Installing twice keeps one.
void installPoliceCalls(rh::Engine& engine);

}  // namespace game
