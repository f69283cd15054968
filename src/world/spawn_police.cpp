/*
 * Wraps the NPC attack hook in a handler that finds the attacker's SpawnPolice and, on its first
 * accepted call, switches on the police model at the shared count. The per-NPC flag stops repeat
 * calls, while the static count limits all neighbours together.
 */
#include "world/spawn_police.h"

#include <string>
#include <utility>

#include "platform/character/character_hooks.h"
#include "platform/character/npc_ai.h"
#include "platform/engine/scene_object.h"
#include "platform/log/log.h"

namespace game {

int SpawnPolice::policeModelCount = 0;

void SpawnPolice::SpawnPoliceModel() {
  rh::Log::info("working");
  const int index = policeModelCount;
  rh::SceneObject* police = index >= 0 && index < static_cast<int>(policeModels.size())
                                ? policeModels[static_cast<size_t>(index)].get()
                                : nullptr;
  if (!police) {
    rh::Log::warning("SpawnPolice \"" + object().name() + "\": no police model at index " +
                     std::to_string(index));
    return;
  }
  police->setActive(true);
}

namespace {

// A named type, so installing can tell whether the hook already holds this handler.
struct PoliceCallHandler {
  std::function<void(rh::NpcAi&)> previous;

  void operator()(rh::NpcAi& npc) const {
    if (previous) previous(npc);
    if (npc.isDestroyed()) return;  // the previous handler may have removed it
    SpawnPolice* caller = npc.object().getComponent<SpawnPolice>();
    if (!caller || caller->spawnNewPolice || caller->isPolice) return;
    // Tested before the flags are set, so a neighbour turned away here can still call after the
    // count is reset.
    if (SpawnPolice::policeModelCount > SpawnPolice::kMostPoliceIndex) return;
    caller->spawnNewPolice = true;
    caller->policeSpawned = true;
    // Must run before the increment, because it reads the count as its index: the third call uses
    // index 2 and leaves 3, which the test above refuses.
    caller->SpawnPoliceModel();
    ++SpawnPolice::policeModelCount;
  }
};

}  // namespace

void installPoliceCalls(rh::Engine& engine) {
  auto& hook = rh::CharacterHooks::of(engine).onNpcAttack;
  if (hook.target<PoliceCallHandler>()) return;
  // The old handler is moved into `previous` before the hook is overwritten, so the chain is kept.
  hook = PoliceCallHandler{std::move(hook)};
}

}  // namespace game
