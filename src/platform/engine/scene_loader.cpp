/*
 * Turns scene and template documents into detached objects in two passes: objects and components
 * are made first while their fields are queued, then the queue is applied, so a reference may name
 * something further down the file. A scene goes through beginScene, buildStep until it gives Done
 * or Failed, and takeRoots. Its document must stay alive until then, because the build keeps
 * pointers into it. A template is built whole, with ids in a Scope of its own. Roots stay listed
 * in built so that a failure can discard them.
 */
#include "platform/engine/scene_loader.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "platform/engine/component_type.h"
#include "platform/engine/engine.h"
#include "platform/engine/fields_json.h"
#include "platform/log/log.h"

namespace rh {
namespace {

// What went wrong and where; the loader turns it into one line.
struct BuildError : std::runtime_error {
  using std::runtime_error::runtime_error;
};
// A build error that already names its object (and template file): outer levels pass it on
// unchanged, so the line names the object once.
struct LocatedError : BuildError {
  using BuildError::BuildError;
};

// Ids and root objects of one file instance: a scene, or one use of a template inside it.
struct Scope {
  // The full path for a template, the label given to beginScene for a scene; used in error texts.
  std::string file;
  bool isTemplate = false;  // errors inside it name its file
  std::vector<std::pair<std::string, SceneObject*>> objectIds;
  std::vector<std::pair<std::string, Component*>> componentIds;
  std::vector<SceneObject*> roots;
};

struct PendingFields {
  Component* component;
  const Json* fields;
  Scope* scope;
  std::string where;  // "object 'A/B': component 'T'"
};

// Template files being built, outermost first: through uses in files and through fields that
// name a template. Finding a file on it again is a cycle, which would build forever.
struct TemplateLink {
  const Engine* engine;
  std::string file;  // the full path, which tells two spellings of one template apart
  std::string name;  // as the files name it
};
// Kept outside the loaders, so a build begun by another loader on this thread while one is running
// still sees the files around it. Links of other engines are skipped in the search.
thread_local std::vector<TemplateLink> templatesInProgress;

class TemplateChainEntry {
 public:
  // Throws BuildError naming the whole chain when `file` is already being built.
  TemplateChainEntry(const Engine& engine, std::string file, const std::string& name) {
    std::string chain;
    bool cycle = false;
    for (const TemplateLink& link : templatesInProgress) {
      if (link.engine != &engine) continue;
      // The text starts at the repeated file and leaves out what lies around it: with a, b and c
      // in progress, asking for b again gives "b" -> "c" -> "b".
      if (link.file == file) cycle = true;
      if (cycle) chain += "\"" + link.name + "\" -> ";
    }
    // Must come before the push: a constructor that throws gets no destructor call, so a link
    // pushed earlier would stay on the list.
    if (cycle) throw BuildError("template cycle: " + chain + "\"" + name + "\"");
    templatesInProgress.push_back({&engine, std::move(file), name});
  }
  // Removes the last link whatever it is, so entries must end in the reverse order of their
  // making, as scoped objects do. A copy would remove a second link, hence no copying.
  ~TemplateChainEntry() { templatesInProgress.pop_back(); }
  TemplateChainEntry(const TemplateChainEntry&) = delete;
  TemplateChainEntry& operator=(const TemplateChainEntry&) = delete;
};

}  // namespace

struct SceneLoader::Impl {
  Engine& engine;
  std::vector<std::unique_ptr<Scope>> scopes;
  // Queued fields point into these documents, so an entry has to stay until the fields are
  // applied.
  ParsedTemplates documents;  // template documents by file, parsed once per build
  std::vector<PendingFields> pending;
  std::vector<SceneObject*> built;  // roots of everything built, for clean-up on failure
  int templateDepth = 0;
  size_t work = 0;  // objects and components made, fields set

  // The scene being built step by step.
  enum class State { Idle, Building, Done, Failed };
  State state = State::Idle;
  std::string label;
  const Json* sceneObjects = nullptr;
  Scope* sceneScope = nullptr;
  size_t nextRoot = 0;
  size_t nextField = 0;
  struct NodeToBuild {
    const Json* node;
    SceneObject* parent;  // built earlier in this build, detached: it cannot go away
    Scope* scope;
  };
  std::vector<NodeToBuild> toBuild;  // the scene's objects whose parents are built

  explicit Impl(Engine& e) : engine(e) {}

  class Resolver : public LoadContext {
   public:
    Resolver(Impl& impl, Scope& scope) : impl_(impl), scope_(scope) {}
    SceneObject* resolveObject(FieldValue ref) override {
      if (!ref.isObject() || !ref.contains("ref") || !ref["ref"].isString()) {
        throw FieldError("a reference must look like {\"ref\": \"<id or path>\"}, found " +
                         ref.text());
      }
      const std::string key = ref["ref"].asString();
      for (const auto& [id, o] : scope_.objectIds) {
        if (id == key) return o;
      }
      // Ids were tried first; now the key is read as a path from a root. "A/B/C" looks for "B/C"
      // under each root called A, and goes on to the next A if the first has no such child.
      // Without a slash the whole key is the root's name.
      const size_t slash = key.find('/');
      const std::string first = key.substr(0, slash);
      for (SceneObject* r : scope_.roots) {
        if (r->name() != first) continue;
        if (slash == std::string::npos) return r;
        if (Transform* t = r->transform().find(std::string_view(key).substr(slash + 1))) {
          return &t->object();
        }
      }
      throw FieldError("reference \"" + key + "\" names no object of " + scope_.file);
    }
    Component* resolveComponent(FieldValue ref) override {
      const FieldValue c = ref["component"];
      if (!c.isString()) throw FieldError("\"component\" must be a component id string");
      for (const auto& [id, comp] : scope_.componentIds) {
        if (id == c.asString()) return comp;
      }
      throw FieldError("reference names no component with id \"" + c.asString() + "\"");
    }
    SceneObject* resolveTemplate(const std::string& path) override {
      // The failure becomes part of the scene's one error line rather than a line of its own.
      std::string error;
      SceneObject* t = impl_.engine.loadTemplate(path, &error);
      if (!t) throw FieldError("template \"" + path + "\" could not be loaded: " + error);
      return t;
    }

   private:
    Impl& impl_;
    Scope& scope_;
  };

  Scope& newScope(std::string file) {
    // Boxed because queued fields and nodes hold pointers to their scope, which must not move when
    // the list grows.
    scopes.push_back(std::make_unique<Scope>());
    scopes.back()->file = std::move(file);
    return *scopes.back();
  }

  // A missing key gives the fallback. Callers pass the object's present value for position and
  // scale, so a template use that leaves them out keeps what the template set.
  static glm::vec3 readVec3(const Json& node, const char* key, glm::vec3 fallback) {
    if (!node.contains(key)) return fallback;
    const Json& j = node[key];
    if (!j.is_array() || j.size() != 3)
      throw BuildError(std::string("'") + key + "' must be [x, y, z]");
    glm::vec3 v;
    for (int i = 0; i < 3; ++i) {
      if (!j[i].is_number()) throw BuildError(std::string("'") + key + "' must hold numbers");
      const double x = j[i].get<double>();
      // A JSON number can be a valid double and still not fit: 1e39 is above the float maximum of
      // about 3.4e38, and converting it would be undefined behaviour.
      if (!fitsFloat(x)) {
        throw BuildError(std::string("'") + key + "' holds " + j[i].dump() +
                         ", beyond the range of a float");
      }
      v[i] = static_cast<float>(x);
    }
    return v;
  }

  // Name, tag, layer, active flag and transform: shared by plain objects and template uses.
  static void applyProperties(SceneObject& o, const Json& node) {
    if (node.contains("name")) {
      if (!node["name"].is_string()) throw BuildError("'name' must be a string");
      o.setName(node["name"].get<std::string>());
    }
    if (node.contains("tag")) {
      if (!node["tag"].is_string()) throw BuildError("'tag' must be a string");
      o.setTag(node["tag"].get<std::string>());
    }
    if (node.contains("layer")) {
      const Json& l = node["layer"];
      // Compared as the stored 64-bit value: a narrower read would wrap 4294967301 to 5.
      const bool inRange = (l.is_number_unsigned() && l.get<uint64_t>() <= 31) ||
                           (l.is_number_integer() && !l.is_number_unsigned() &&
                            l.get<int64_t>() >= 0 && l.get<int64_t>() <= 31);
      if (!inRange) throw BuildError("'layer' must be an integer from 0 to 31, not " + l.dump());
      o.setLayer(static_cast<int>(l.get<int64_t>()));
    }
    if (node.contains("active")) {
      if (!node["active"].is_boolean()) throw BuildError("'active' must be true or false");
      o.setActive(node["active"].get<bool>());
    }
    Transform& t = o.transform();
    t.setLocalPosition(readVec3(node, "position", t.localPosition()));
    // Set only when given, so a rotation that came from the template is left alone and not
    // replaced by the zero fallback.
    if (node.contains("rotation")) t.setLocalEulerAngles(readVec3(node, "rotation", {}));
    t.setLocalScale(readVec3(node, "scale", t.localScale()));
  }

  void addComponents(SceneObject& o, const Json& node, Scope& scope) {
    if (!node.contains("components")) return;
    const Json& list = node["components"];
    if (!list.is_array()) throw BuildError("'components' must be an array");
    for (const Json& cj : list) {
      if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string()) {
        throw BuildError("each component needs a \"type\" string");
      }
      const std::string typeName = cj["type"].get<std::string>();
      // Looked up before anything is added, so an unknown type stops the build with the name as
      // the file spells it.
      const ComponentType* type = ComponentRegistry::find(typeName);
      if (!type) throw BuildError("component '" + typeName + "': unknown component type");
      Component* c = o.addComponent(*type);
      ++work;
      if (cj.contains("enabled")) {
        if (!cj["enabled"].is_boolean())
          throw BuildError("component '" + typeName + "': 'enabled' must be true or false");
        c->setEnabled(cj["enabled"].get<bool>());
      }
      if (cj.contains("id")) {
        if (!cj["id"].is_string())
          throw BuildError("component '" + typeName + "': 'id' must be a string");
        scope.componentIds.emplace_back(cj["id"].get<std::string>(), c);
      }
      if (cj.contains("fields")) {
        // Stores a pointer to the JSON and not a copy. The scope decides which ids and roots the
        // references in these fields can see.
        pending.push_back({c, &cj["fields"], &scope, "component '" + typeName + "'"});
      }
    }
  }

  // Makes one object from its node, or passes a template use on. With a null parent the object
  // becomes a root of the scope; otherwise it hangs under the parent.
  SceneObject& buildNode(const Json& node, SceneObject* parent, Scope& scope) {
    if (!node.is_object()) throw BuildError("an object entry must be a JSON object");
    if (node.contains("template")) return buildTemplateUse(node, parent, scope);
    if (!node.contains("name") || !node["name"].is_string()) {
      throw BuildError("object without a \"name\" string");
    }
    SceneObject& o = engine.createDetached(node["name"].get<std::string>());
    ++work;
    if (parent) {
      o.transform().setParent(&parent->transform(), false);
    } else {
      // Listed before any property is read, so an error further down still finds it for clean-up.
      // A child needs no entry, since it hangs under a root that has one.
      built.push_back(&o);
      scope.roots.push_back(&o);
    }
    // LocatedError derives from BuildError, so it has to be caught first. In the other order each
    // outer object would put its own path in front of a text that already names the right one.
    try {
      applyProperties(o, node);
      registerId(o, node, scope);
      addComponents(o, node, scope);
      buildChildren(o, node, scope);
    } catch (const LocatedError&) {
      throw;
    } catch (const BuildError& e) {
      throw LocatedError("object '" + o.path() + "': " + e.what());
    }
    return o;
  }

  void registerId(SceneObject& o, const Json& node, Scope& scope) {
    if (!node.contains("id")) return;
    if (!node["id"].is_string()) throw BuildError("'id' must be a string");
    const std::string id = node["id"].get<std::string>();
    // Ids need to be unique within one scope only. Two uses of the same template have a Scope
    // each, so an id inside that template does not clash with itself.
    for (const auto& [known, obj] : scope.objectIds) {
      if (known == id) throw BuildError("id \"" + id + "\" is used twice");
    }
    scope.objectIds.emplace_back(id, &o);
  }

  // For a scene object with children [X, Y] the stack holds Y with X on top. X is built next and
  // puts its own children above Y, so Y waits until the whole subtree of X is done.
  void buildChildren(SceneObject& o, const Json& node, Scope& scope) {
    if (!node.contains("children")) return;
    const Json& kids = node["children"];
    if (!kids.is_array()) throw BuildError("'children' must be an array");
    if (scope.isTemplate) {
      // A template's own tree is built whole: its uses' overrides look into it.
      for (const Json& k : kids) buildNode(k, &o, scope);
      return;
    }
    // The scene's own objects are built one per step; taken from the back, in reverse, they
    // come in the order a recursive build would make them.
    for (auto k = kids.rbegin(); k != kids.rend(); ++k) toBuild.push_back({&*k, &o, &scope});
  }

  // A use of a template file, with the use's own name, transform, id, overrides and extra children.
  SceneObject& buildTemplateUse(const Json& node, SceneObject* parent, Scope& outer) {
    if (!node["template"].is_string()) {
      throw LocatedError("object '" + usePath(node, parent) +
                         "': 'template' must be a path string");
    }
    const std::string path = node["template"].get<std::string>();
    const std::string use = "object '" + usePath(node, parent) + "' (template \"" + path + "\"): ";
    // Counts uses nested inside one another: sixteen are accepted and the seventeenth fails. Uses
    // side by side do not add up, because the count drops again once a template's root is built.
    if (++templateDepth > 16) throw LocatedError(use + "templates nest too deeply");
    SceneObject* made = nullptr;
    try {
      // Lives only while the template's own tree is built. The use's extra children belong to the
      // outer file and come later, so a child of a "lamp" use may itself be a "lamp" without
      // counting as a cycle.
      const TemplateChainEntry entry(engine, SceneLoader(engine).templatePath(path), path);
      made = &buildTemplateRoot(path, parent);
    } catch (const LocatedError&) {
      throw;
    } catch (const BuildError& e) {
      throw LocatedError(use + e.what());  // the file is missing or not a template
    }
    SceneObject& root = *made;
    --templateDepth;
    if (!parent) {
      built.push_back(&root);
      outer.roots.push_back(&root);
    }
    try {
      // The order matters. Components added by the use exist before the overrides, so an override
      // can name them; the extra children come after, so an override path cannot reach them.
      applyProperties(root, node);
      registerId(root, node, outer);
      addComponents(root, node, outer);
      applyOverrides(root, node, outer);
      buildChildren(root, node, outer);
    } catch (const LocatedError&) {
      throw;
    } catch (const BuildError& e) {
      throw LocatedError("object '" + root.path() + "' (template \"" + path + "\"): " + e.what());
    }
    return root;
  }

  // Where a template use goes, for errors raised before its object exists.
  static std::string usePath(const Json& node, const SceneObject* parent) {
    const std::string name =
        node.contains("name") && node["name"].is_string() ? node["name"].get<std::string>() : "?";
    return parent ? parent->path() + "/" + name : name;
  }

  // The parsed template file, read on its first use in this build.
  const Json& templateDocument(const std::string& file) {
    auto found = documents.find(file);
    if (found == documents.end()) {
      auto doc = std::make_shared<Json>();
      std::string error;
      if (!readJsonFile(file, *doc, error)) throw BuildError(error);
      found = documents.emplace(file, std::move(doc)).first;
    }
    // Tested on each use and not just after reading, since documents handed in through
    // useParsedTemplates arrive without this test.
    const Json& doc = *found->second;
    if (!doc.is_object() || !doc.contains("object")) {
      throw BuildError(file + ": a template file needs an \"object\"");
    }
    return doc;
  }

  SceneObject& buildTemplateRoot(const std::string& path, SceneObject* parent) {
    const std::string file = templatePath(engine.assetsDir(), path);
    const Json& doc = templateDocument(file);
    Scope& inner = newScope(file);
    inner.isTemplate = true;
    const Json& rootNode = doc["object"];
    // Built as a root of its own scope, then hung under the parent.
    SceneObject* made = nullptr;
    try {
      // The null parent makes the node a root of the inner scope, which is where reference paths
      // within the template start.
      made = &buildNode(rootNode, nullptr, inner);
    } catch (const BuildError& e) {
      // Catches located errors too, so each template level adds its file: an error two levels down
      // reads outer file, inner file, then the object.
      throw LocatedError(inner.file + ": " + e.what());
    }
    SceneObject& root = *made;
    // The root is the last entry here, as nested uses take theirs off or hang them under a parent.
    // A caller that passes no parent must list the root again, or a later failure would not free
    // it.
    built.pop_back();  // the outer use tracks it
    if (parent) root.transform().setParent(&parent->transform(), false);
    return root;
  }

  // Override fields are queued after the template's own, so they are applied later and win. A
  // template that sets a field to 1 and an override that sets it to 2 end with 2.
  void applyOverrides(SceneObject& root, const Json& node, Scope& outer) {
    if (!node.contains("overrides")) return;
    const Json& list = node["overrides"];
    if (!list.is_array()) throw BuildError("'overrides' must be an array");
    for (const Json& ov : list) {
      if (!ov.is_object() || !ov.contains("type") || !ov["type"].is_string() ||
          !ov.contains("fields")) {
        throw BuildError("each override needs \"type\" and \"fields\" (and may give a \"path\")");
      }
      SceneObject* target = &root;
      if (ov.contains("path")) {
        if (!ov["path"].is_string()) throw BuildError("override 'path' must be a string");
        const std::string p = ov["path"].get<std::string>();
        // The path starts below the template's root and does not include the root's name; an empty
        // one means the root itself.
        Transform* t = p.empty() ? &root.transform() : root.transform().find(p);
        if (!t) throw BuildError("override path \"" + p + "\" names no child");
        target = &t->object();
      }
      const std::string typeName = ov["type"].get<std::string>();
      Component* c = nullptr;
      // Compares the exact type name, so a subclass does not match, and takes the first of several
      // components of that type.
      for (const auto& comp : target->components()) {
        if (comp->type().name == typeName) {
          c = comp.get();
          break;
        }
      }
      if (!c) {
        throw BuildError("override: object '" + target->name() + "' has no component '" + typeName +
                         "'");
      }
      // Uses the outer scope: a reference written in an override names ids and paths of the file
      // that contains the override, not those inside the template.
      pending.push_back({c, &ov["fields"], &outer,
                         "object '" + target->path() + "': component '" + typeName + "'"});
    }
  }

  void applyFields(const PendingFields& p) {
    Resolver resolver(*this, *p.scope);
    try {
      loadFields(p.component->type().fields, p.component, fieldValueOf(*p.fields), resolver);
    } catch (const FieldError& e) {
      // Only a template's file is added here; for a scene, buildStep puts the label in front.
      const std::string file = p.scope->isTemplate ? p.scope->file + ": " : "";
      throw LocatedError(file + "object '" + p.component->object().path() + "': " + p.where + ": " +
                         e.what());
    }
    ++work;
  }

  void applyPendingFields() {
    while (nextField < pending.size()) applyFields(pending[nextField++]);
  }

  void discardAll() {
    for (SceneObject* o : built) engine.discardDetached(*o);
    // Empties the list so that a second call, such as discardBuilt after a failed step, finds
    // nothing left to free.
    built.clear();
  }
};

SceneLoader::SceneLoader(Engine& engine) : impl_(std::make_unique<Impl>(engine)) {}
SceneLoader::~SceneLoader() = default;

std::string SceneLoader::scenePath(const std::string& sceneName) const {
  return impl_->engine.assetsDir() + "/scenes/" + sceneName + ".json";
}

std::string SceneLoader::templatePath(const std::string& path) const {
  return templatePath(impl_->engine.assetsDir(), path);
}

std::string SceneLoader::templatePath(const std::string& assetsDir, const std::string& path) {
  // Lets a template be named with or without its extension: "props/lamp" and "props/lamp.json"
  // give the same file. The length test asks for at least one character before the extension.
  const bool hasExt = path.size() > 5 && path.compare(path.size() - 5, 5, ".json") == 0;
  return assetsDir + "/" + path + (hasExt ? "" : ".json");
}

bool SceneLoader::readJsonFile(const std::string& path, Json& out, std::string& error) {
  // Qualified, because the plain name would find this member function and call itself for ever.
  return rh::readJsonFile(path, out, error);
}

bool SceneLoader::buildSceneFile(const std::string& sceneName, std::vector<SceneObject*>& roots) {
  Json doc;
  std::string error;
  if (!readJsonFile(scenePath(sceneName), doc, error)) {
    lastError_ = "Scene \"" + sceneName + "\" not loaded: " + error;
    Log::error(lastError_);
    return false;
  }
  // The document is local to this function, so the build has to run to its end, fields included,
  // before returning; buildScene does that.
  return buildScene(scenePath(sceneName), doc, roots);
}

bool SceneLoader::buildSceneText(const std::string& label, const std::string& text,
                                 std::vector<SceneObject*>& roots) {
  Json doc;
  std::string error;
  if (!parseJsonText(text, doc, error)) {
    lastError_ = "Scene \"" + label + "\" not loaded: " + label + ": not valid JSON at " + error;
    Log::error(lastError_);
    return false;
  }
  return buildScene(label, doc, roots);
}

// Runs all steps in one go. On failure roots is left as the caller passed it.
bool SceneLoader::buildScene(const std::string& label, const Json& doc,
                             std::vector<SceneObject*>& roots) {
  if (!beginScene(label, doc)) return false;
  Step step = Step::More;
  while (step == Step::More) step = buildStep();
  if (step == Step::Failed) return false;
  takeRoots(roots);
  return true;
}

bool SceneLoader::beginScene(const std::string& label, const Json& doc) {
  Impl& im = *impl_;
  im.label = label;
  if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array()) {
    im.state = Impl::State::Failed;
    lastError_ = "Scene not loaded: " + label + ": a scene file needs an \"objects\" array";
    Log::error(lastError_);
    return false;
  }
  im.sceneObjects = &doc["objects"];
  im.sceneScope = &im.newScope(label);
  im.nextRoot = im.nextField = 0;
  im.state = Impl::State::Building;
  return true;
}

// Does one piece of work: an object whose parent is built, else the next root, and a component's
// fields only when no objects are left. Two roots, the first with one child, and three sets of
// fields take six steps, and the sixth returns Done. A scene with no objects is Done on the first
// step.
SceneLoader::Step SceneLoader::buildStep() {
  Impl& im = *impl_;
  if (im.state == Impl::State::Done) return Step::Done;
  if (im.state != Impl::State::Building) return Step::Failed;
  try {
    if (im.toBuild.empty() && im.nextRoot < im.sceneObjects->size()) {
      im.toBuild.push_back({&(*im.sceneObjects)[im.nextRoot++], nullptr, im.sceneScope});
    }
    if (!im.toBuild.empty()) {
      // Copied out before the pop, as buildNode may push children onto the same vector and move
      // its storage.
      const Impl::NodeToBuild next = im.toBuild.back();
      im.toBuild.pop_back();
      im.buildNode(*next.node, next.parent, *next.scope);
    } else if (im.nextField < im.pending.size()) {
      im.applyFields(im.pending[im.nextField++]);
    }
  } catch (const std::exception& e) {
    // The built objects go before the state turns to Failed; from then on each further step
    // returns Failed without touching the queues.
    im.discardAll();
    im.state = Impl::State::Failed;
    lastError_ = "Scene not loaded: " + im.label + ": " + e.what();
    Log::error(lastError_);
    return Step::Failed;
  }
  const bool objectsLeft = !im.toBuild.empty() || im.nextRoot < im.sceneObjects->size();
  if (objectsLeft || im.nextField < im.pending.size()) return Step::More;
  im.state = Impl::State::Done;
  return Step::Done;
}

float SceneLoader::buildProgress() const {
  const Impl& im = *impl_;
  if (im.state == Impl::State::Done) return 1.0f;
  if (!im.sceneObjects || im.sceneObjects->empty()) return 0.0f;
  // The roots are most of the work; the fields follow once every root is built.
  constexpr float kRootsShare = 0.75f;
  // Counts roots taken up, so a root whose children are still waiting already counts in full.
  const float roots = static_cast<float>(im.nextRoot) / static_cast<float>(im.sceneObjects->size());
  const float fields =
      im.pending.empty() ? 0.0f
                         : static_cast<float>(im.nextField) / static_cast<float>(im.pending.size());
  // The last quarter belongs to the fields: with all objects built and 10 of 20 sets applied, the
  // result is 0.75 + 0.5 * 0.25 = 0.875.
  const bool allBuilt = im.nextRoot == im.sceneObjects->size() && im.toBuild.empty();
  return roots * kRootsShare + (allBuilt ? fields : 0.0f) * (1.0f - kRootsShare);
}

size_t SceneLoader::workDone() const {
  return impl_->work;
}

void SceneLoader::takeRoots(std::vector<SceneObject*>& roots) {
  // Replaces what the caller's vector held. From here on the caller must free or place the
  // objects, as discardBuilt no longer knows them.
  roots = impl_->built;
  impl_->built.clear();
}

void SceneLoader::discardBuilt() {
  impl_->discardAll();
}

void SceneLoader::useParsedTemplates(ParsedTemplates parsed) {
  // A document already present is kept, since queued fields may point into it.
  for (auto& [file, doc] : parsed) impl_->documents.emplace(file, std::move(doc));
}

namespace {

// Walks the whole document, component fields included, and takes each string under a "template"
// key. A string that is no template use costs at most a needless read, because readSome skips
// files it cannot read.
void collectTemplateUses(const Json& node, std::vector<std::string>& out) {
  if (node.is_object()) {
    for (auto it = node.begin(); it != node.end(); ++it) {
      if (it.key() == "template" && it->is_string()) {
        out.push_back(it->get<std::string>());
      } else {
        collectTemplateUses(*it, out);
      }
    }
  } else if (node.is_array()) {
    for (const Json& item : node) collectTemplateUses(item, out);
  }
}

}  // namespace

TemplateReader::TemplateReader(std::string assetsDir, const Json& sceneDoc)
    : assetsDir_(std::move(assetsDir)) {
  collectTemplateUses(sceneDoc, toRead_);
}

// Reads until the budget is reached, but at least one file if one is readable. With 65536 bytes
// and files of 40000, the first leaves room, the second brings the sum to 80000 and the loop
// stops. Returns true once nothing is left to read.
bool TemplateReader::readSome(size_t bytes) {
  size_t read = 0;
  while (!toRead_.empty() && (read == 0 || read < bytes)) {
    const std::string file = SceneLoader::templatePath(assetsDir_, toRead_.back());
    toRead_.pop_back();
    // Also ends the reading of templates that use each other: a file met again is skipped here,
    // and the cycle is reported by the build.
    if (parsed_.count(file)) continue;
    auto doc = std::make_shared<Json>();
    std::string error;
    std::error_code sizeError;
    const auto size = std::filesystem::file_size(file, sizeError);
    if (!SceneLoader::readJsonFile(file, *doc, error)) continue;  // the build reports it
    // A file of unknown size counts as 1, so that it still ends the "at least one file" allowance.
    read += sizeError ? 1 : static_cast<size_t>(size);
    collectTemplateUses(*doc, toRead_);
    parsed_.emplace(file, std::move(doc));
  }
  return toRead_.empty();
}

SceneObject* SceneLoader::buildTemplateFile(const std::string& path) {
  Impl& im = *impl_;
  try {
    // Declared out here so that the link lasts until the fields are applied: a field naming this
    // same template is then found as a cycle. The inner try only adds the file name to that error.
    std::optional<TemplateChainEntry> entry;
    try {
      entry.emplace(im.engine, templatePath(path), path);
    } catch (const BuildError& e) {
      throw BuildError(templatePath(path) + ": " + e.what());
    }
    SceneObject& root = im.buildTemplateRoot(path, nullptr);
    // buildTemplateRoot took the root off the list; it goes back on so that an error in the fields
    // still discards it.
    im.built.push_back(&root);
    im.applyPendingFields();
    // The whole tree is parked, so searches inside a template see its children too.
    std::vector<SceneObject*> stack{&root};
    while (!stack.empty()) {
      SceneObject* o = stack.back();
      stack.pop_back();
      o->isTemplate_ = true;
      for (Transform* c : o->transform().children()) stack.push_back(&c->object());
    }
    // The root now belongs to the caller, so the list lets go of it without discarding.
    im.built.clear();
    return &root;
  } catch (const std::exception& e) {
    // Every error raised while building a template starts with the template's file.
    im.discardAll();
    // Kept for the caller and not logged here, unlike the scene functions, which log their errors
    // themselves.
    lastError_ = e.what();
    return nullptr;
  }
}

}  // namespace rh
