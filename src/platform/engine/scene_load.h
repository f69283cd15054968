#pragma once
// An asynchronous scene load, spread over the ends of several frames while the old scene plays
// on: the scene file is read, then the template files it uses (and those they use), so many
// bytes per frame; then the scene is built a root object at a time, so many objects, components
// and fields per frame; then, in a frame of its own, the old scene goes and the new one is
// swapped in. The shares per frame are SceneLoadPace's. They count bytes and pieces of work, not
// time, so a load takes the same frames on every run and machine. Progress climbs from 0 to 1
// and is 1 exactly when the new scene is active. A failure leaves the old scene as it was.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/fields_json.h"
#include "platform/engine/scene_loader.h"
#include "platform/engine/sequence.h"

namespace rh {

class Engine;
class SceneObject;

// How much of an asynchronous load one frame does (a service of the engine): template files
// read, in bytes (one file at the least), and building: scene objects, components and component
// fields made (one root object at the least).
struct SceneLoadPace {
  static constexpr size_t kDefaultBytesPerFrame = 64 * 1024;
  static constexpr size_t kDefaultWorkPerFrame = 300;
  size_t bytesPerFrame = kDefaultBytesPerFrame;
  size_t workPerFrame = kDefaultWorkPerFrame;

  static SceneLoadPace& of(Engine& engine);
  void set(size_t work) { workPerFrame = work > 0 ? work : 1; }
};

class SceneLoad : public AsyncOperation {
 public:
  explicit SceneLoad(std::string sceneName);
  ~SceneLoad() override;

  bool isDone() const override { return done_; }
  float progress() const override { return progress_; }
  bool failed() const { return failed_; }
  const std::string& sceneName() const { return name_; }

  // Runs the load on by one frame's share, at the end of the frame.
  void advance(Engine& engine, const SceneLoadPace& pace);
  // The engine is going away and frees the built objects itself; the load must not touch them
  // (or the engine) again, even if someone still holds the operation.
  void abandon();

 private:
  enum class Stage { ReadScene, ReadTemplates, Build, Swap };

  void fail();
  void build(size_t workBudget);

  std::string name_;
  Stage stage_ = Stage::ReadScene;
  float progress_ = 0.0f;
  bool done_ = false;
  bool failed_ = false;
  Json doc_;
  std::optional<TemplateReader> templates_;
  std::unique_ptr<SceneLoader> loader_;
  std::vector<SceneObject*> roots_;
  Engine* engine_ = nullptr;
};

}  // namespace rh
