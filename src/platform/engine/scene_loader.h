#pragma once
// Builds scene objects from scene and template (prefab) files: JSON under assets/.
// Building never runs component callbacks; the engine places and activates the result. On any
// error nothing built so far survives and a clear line names the file, object and field.

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/fields.h"

namespace rh {

class Engine;
class SceneObject;

class SceneLoader {
 public:
  explicit SceneLoader(Engine& engine);
  ~SceneLoader();

  // assets/scenes/<name>.json
  bool buildSceneFile(const std::string& sceneName, std::vector<SceneObject*>& roots);
  bool buildSceneText(const std::string& label, const std::string& text,
                      std::vector<SceneObject*>& roots);
  bool buildScene(const std::string& label, const Json& doc, std::vector<SceneObject*>& roots);
  // assets/<path>.json, built as a parked template. Null on failure, with lastError() set and
  // nothing logged: the caller reports it.
  SceneObject* buildTemplateFile(const std::string& path);

  // Reads and parses a JSON file; false with a message on failure.
  static bool readJsonFile(const std::string& path, Json& out, std::string& error);
  std::string scenePath(const std::string& sceneName) const;
  std::string templatePath(const std::string& path) const;
  const std::string& lastError() const { return lastError_; }

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::string lastError_;
};

}  // namespace rh
