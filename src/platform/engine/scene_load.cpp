#include "platform/engine/scene_load.h"

#include "platform/engine/engine.h"
#include "platform/engine/scene_loader.h"
#include "platform/log/log.h"

namespace rh {

SceneLoad::~SceneLoad() {
  // A load abandoned between building and activation must not leak its objects.
  if (engine_ && !done_) {
    for (SceneObject* r : roots_) engine_->discardDetached(*r);
  }
}

void SceneLoad::abandon() {
  roots_.clear();
  engine_ = nullptr;
  done_ = failed_ = true;
}

void SceneLoad::advance(Engine& engine) {
  if (done_) return;
  engine_ = &engine;
  SceneLoader loader(engine);
  switch (stage_) {
    case 0: {
      std::string error;
      if (!SceneLoader::readJsonFile(loader.scenePath(name_), doc_, error)) {
        Log::error("Scene \"" + name_ + "\" not loaded: " + error);
        failed_ = done_ = true;
        return;
      }
      progress_ = 0.3f;
      stage_ = 1;
      return;
    }
    case 1:
      if (!loader.buildScene(loader.scenePath(name_), doc_, roots_)) {
        failed_ = done_ = true;
        return;
      }
      doc_ = Json();
      progress_ = 0.9f;
      stage_ = 2;
      return;
    default:
      engine.swapInScene(name_, roots_);
      roots_.clear();
      progress_ = 1.0f;
      done_ = true;
      return;
  }
}

}  // namespace rh
