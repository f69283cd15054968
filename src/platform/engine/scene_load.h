#pragma once
// An asynchronous scene load: read and parse, build, then replace the scene, one stage per
// frame at the end of the frame. Progress climbs 0 -> 0.3 -> 0.9 -> 1; done once the new scene
// is active (or the load failed, leaving the old scene as it was).

#include <string>
#include <vector>

#include "platform/engine/fields.h"
#include "platform/engine/sequence.h"

namespace rh {

class Engine;
class SceneObject;

class SceneLoad : public AsyncOperation {
 public:
  explicit SceneLoad(std::string sceneName) : name_(std::move(sceneName)) {}
  ~SceneLoad() override;

  bool isDone() const override { return done_; }
  float progress() const override { return progress_; }
  bool failed() const { return failed_; }
  const std::string& sceneName() const { return name_; }

  // Runs the next stage; called by the engine at the end of each frame.
  void advance(Engine& engine);
  // The engine is going away and frees the built objects itself; the load must not touch them
  // (or the engine) again, even if someone still holds the operation.
  void abandon();

 private:
  std::string name_;
  int stage_ = 0;
  float progress_ = 0.0f;
  bool done_ = false;
  bool failed_ = false;
  Json doc_;
  std::vector<SceneObject*> roots_;
  Engine* engine_ = nullptr;
};

}  // namespace rh
