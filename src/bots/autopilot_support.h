#pragma once
// Small pieces the bots share: look-ups of the autopilot's scene handlers, and installing a bot.

#include <memory>
#include <string>

#include "platform/adsdk/ad_network.h"
#include "platform/character/player_character.h"
#include "platform/engine/engine.h"
#include "platform/engine/handle.h"
#include "platform/engine/scene_object.h"
#include "platform/input/virtual_input.h"
#include "platform/log/log.h"

namespace game {

inline bool isShown(const rh::ObjectRef& object) {
  const rh::SceneObject* o = object.get();
  return o && o->activeInHierarchy();
}

// The object tagged "Player", else any player in the scene.
inline rh::PlayerCharacter* findPlayer(rh::Engine& engine) {
  if (const rh::SceneObject* o = engine.findWithTag("Player")) {
    if (auto* p = o->getComponent<rh::PlayerCharacter>()) return p;
  }
  return engine.findComponent<rh::PlayerCharacter>();
}

// Adds a bot to the engine once, as an engine system and an input source (a second call returns
// the first). `Systems` are the engine systems the bot reaches during a frame: they are made now,
// because systems may not be added while the engine walks them. The advert network is always
// among them, as both bots wait while an advert is on screen.
template <class Bot, class... Systems>
Bot& installBot(rh::Engine& engine, const std::string& onLine) {
  if (Bot* existing = engine.findService<Bot>()) return *existing;
  rh::VirtualInput& input = rh::VirtualInput::of(engine);
  (Systems::of(engine), ...);
  rh::AdNetwork::of(engine);
  Bot& bot = engine.install<Bot>(engine);
  input.addSource(bot);
  rh::Log::info(onLine);
  return bot;
}

}  // namespace game
