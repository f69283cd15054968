/*
 * Runs a scene load as a chain of stages, one share per call of advance. The parsed scene document
 * names the templates to read, their documents go to a SceneLoader, and its finished roots wait in
 * roots_ until the swap. The loader keeps pointers into doc_, so doc_ may be cleared only after
 * the loader is gone.
 */
#include "platform/engine/scene_load.h"

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/log/log.h"

namespace rh {
namespace {

// Where progress stands after each stage; reading templates and building fill the stretches.
constexpr float kSceneRead = 0.05f;
constexpr float kRead = 0.15f;
constexpr float kBuilt = 0.9f;

}  // namespace

SceneLoadPace& SceneLoadPace::of(Engine& engine) {
  return engine.service<SceneLoadPace>();
}

SceneLoad::SceneLoad(std::string sceneName) : name_(std::move(sceneName)) {}

SceneLoad::~SceneLoad() {
  // A load given up between building and activation must not leak its objects.
  if (engine_ && !done_) {
    // Until Build ends the loader tracks the objects; after takeRoots they are in roots_, so none
    // is discarded twice.
    if (loader_) loader_->discardBuilt();
    for (SceneObject* r : roots_) engine_->discardDetached(*r);
  }
}

void SceneLoad::abandon() {
  roots_.clear();
  loader_.reset();  // it only holds pointers; the engine frees the objects
  engine_ = nullptr;
  done_ = failed_ = true;
}

// Frees no scene objects itself: a failed beginScene has made none, and a failed buildStep has
// already discarded its own.
void SceneLoad::fail() {
  loader_.reset();
  templates_.reset();
  doc_ = Json();
  failed_ = done_ = true;
}

void SceneLoad::advance(Engine& engine, const SceneLoadPace& pace) {
  if (done_) return;
  engine_ = &engine;
  switch (stage_) {
    case Stage::ReadScene: {
      const FrameProfile::Zone zone(engine, "scene load: read the scene file");
      std::string error;
      if (!SceneLoader::readJsonFile(SceneLoader(engine).scenePath(name_), doc_, error)) {
        Log::error("Scene \"" + name_ + "\" not loaded: " + error);
        fail();
        return;
      }
      templates_.emplace(engine.assetsDir(), doc_);
      progress_ = kSceneRead;
      stage_ = Stage::ReadTemplates;
      return;
    }
    case Stage::ReadTemplates: {
      const FrameProfile::Zone zone(engine, "scene load: read template files");
      const bool all = templates_->readSome(pace.bytesPerFrame);
      const size_t read = templates_->filesRead();
      const size_t known = read + templates_->filesLeft();
      // A template just read can name further ones, so the known total may grow and the ratio
      // fall; the max keeps progress from going back. One file of two read gives 0.05 + 0.10 * 0.5
      // = 0.10.
      progress_ = std::max(progress_, kSceneRead + (kRead - kSceneRead) * static_cast<float>(read) /
                                                       static_cast<float>(known ? known : 1));
      if (!all) return;
      loader_ = std::make_unique<SceneLoader>(engine);
      loader_->useParsedTemplates(templates_->take());
      templates_.reset();
      if (!loader_->beginScene(loader_->scenePath(name_), doc_)) {
        fail();
        return;
      }
      progress_ = kRead;
      stage_ = Stage::Build;
      return;
    }
    case Stage::Build: {
      const FrameProfile::Zone zone(engine, "scene load: build objects");
      build(pace.workPerFrame);
      return;
    }
    case Stage::Swap:
      engine.swapInScene(name_, roots_);
      roots_.clear();
      progress_ = 1.0f;
      done_ = true;
      return;
  }
}

void SceneLoad::build(size_t workBudget) {
  // The loader's count runs on over the whole build, so this call's share is measured from here.
  const size_t start = loader_->workDone();
  for (;;) {
    const SceneLoader::Step step = loader_->buildStep();
    if (step == SceneLoader::Step::Failed) {
      fail();
      return;
    }
    if (step == SceneLoader::Step::Done) {
      loader_->takeRoots(roots_);
      loader_.reset();
      doc_ = Json();
      progress_ = kBuilt;
      stage_ = Stage::Swap;
      return;
    }
    // Tested after a step, so each call makes at least one. With a budget of 300, a call that
    // stands at 299 takes another step and may overshoot.
    if (loader_->workDone() - start >= workBudget) break;
  }
  progress_ = std::max(progress_, kRead + (kBuilt - kRead) * loader_->buildProgress());
}

}  // namespace rh
