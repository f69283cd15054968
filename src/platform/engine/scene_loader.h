#pragma once
// Builds scene objects from scene and template (prefab) files: JSON under assets/. Included only
// by the loader's own sources and the host's start-up: it brings in the JSON library.
// Building never runs component callbacks; the engine places and activates the result. On any
// error nothing built so far survives and a clear line names the file, object and field.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/fields.h"
#include "platform/engine/fields_json.h"

namespace rh {

class Engine;
class SceneObject;

// Template files parsed ahead of a build (off the main thread, for asynchronous loads), by
// their file path. A use of a template the map lacks is read when it is built.
using ParsedTemplates = std::map<std::string, std::shared_ptr<const Json>>;

// Reads and parses, ahead of a build, the template files a scene uses and those their files
// use, each once, a share at a time (asynchronous loads read a share per frame). Files that
// cannot be read are left out: the build reports them. Touches no engine.
class TemplateReader {
 public:
  TemplateReader(std::string assetsDir, const Json& sceneDoc);
  // Reads files until `bytes` were read in this call (one file at the least); true once every
  // file is read.
  bool readSome(size_t bytes);
  size_t filesRead() const { return parsed_.size(); }
  size_t filesLeft() const { return toRead_.size(); }
  ParsedTemplates take() { return std::move(parsed_); }

 private:
  std::string assetsDir_;
  std::vector<std::string> toRead_;  // template paths as the files name them
  ParsedTemplates parsed_;
};

class SceneLoader {
 public:
  explicit SceneLoader(Engine& engine);
  ~SceneLoader();

  // assets/scenes/<name>.json
  bool buildSceneFile(const std::string& sceneName, std::vector<SceneObject*>& roots);
  bool buildSceneText(const std::string& label, const std::string& text,
                      std::vector<SceneObject*>& roots);
  bool buildScene(const std::string& label, const Json& doc, std::vector<SceneObject*>& roots);

  // The same build step by step, for a load spread over frames. beginScene checks the document
  // (which must outlive the build); each buildStep builds the next root object of the scene with
  // everything under it, or, once all are built, sets the fields of the next component. Failed:
  // the one error line is written and nothing built survives. takeRoots hands over the result.
  enum class Step { More, Done, Failed };
  bool beginScene(const std::string& label, const Json& doc);
  Step buildStep();
  // How far the build is, 0 to 1 (the roots count for most of it, the fields for the rest).
  float buildProgress() const;
  // Scene objects, components and fields made so far: the measure of the work a step did.
  size_t workDone() const;
  void takeRoots(std::vector<SceneObject*>& roots);
  // Frees what an unfinished build made (a load given up while its engine lives on).
  void discardBuilt();
  // Template documents already parsed; the build reads only those missing.
  void useParsedTemplates(ParsedTemplates parsed);

  // assets/<path>.json, built as a parked template. Null on failure, with lastError() set and
  // nothing logged: the caller reports it.
  SceneObject* buildTemplateFile(const std::string& path);

  // Reads and parses a JSON file; false with a message on failure.
  static bool readJsonFile(const std::string& path, Json& out, std::string& error);
  std::string scenePath(const std::string& sceneName) const;
  std::string templatePath(const std::string& path) const;
  static std::string templatePath(const std::string& assetsDir, const std::string& path);
  const std::string& lastError() const { return lastError_; }

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::string lastError_;
};

}  // namespace rh
