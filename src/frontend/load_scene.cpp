#include "frontend/load_scene.h"

#include "frontend/loading.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/log/log.h"

namespace game {

void loadscene::describe(rh::FieldTable<loadscene>& f) {
  f.field("SceneName", &loadscene::SceneName);
}

void loadscene::onEnabled() {
  if (Loading* screen = object().getComponent<Loading>()) {
    screen->LoadNow(SceneName);
    return;
  }
  startSequence(load());
}

rh::Sequence loadscene::load() {
  // The engine applies a plain load at the end of this frame.
  if (!engine().loadScene(SceneName)) {
    rh::Log::error("loadscene: no scene named \"" + SceneName + "\" to load");
  }
  co_await rh::nextFrame();
}

}  // namespace game
