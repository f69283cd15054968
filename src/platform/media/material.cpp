/*
 * Keeps a material's named floats, colours and textures in small vectors searched in order, and
 * builds materials from JSON. makeNamed looks for a file under the assets directory, parses it and
 * passes it to fromJson, which sends each member to a public field or, through the setters, to one
 * of the three bags. fromJson throws on bad data, while makeNamed turns parse and field errors
 * into log lines and falls back to a default material. createInstance copies through
 * copyPropertiesFrom, so a property added to the class must be added there as well.
 */
#include "platform/media/material.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/engine/engine.h"
#include "platform/engine/fields_json.h"
#include "platform/log/log.h"

namespace rh {
namespace {

template <class V>
V* findIn(std::vector<std::pair<std::string, V>>& bag, std::string_view name) {
  // Names match exactly, case included. The result points into the vector, so adding a new name to
  // the same bag can leave it dangling.
  for (auto& [key, value] : bag) {
    if (key == name) return &value;
  }
  return nullptr;
}

template <class V>
const V* findIn(const std::vector<std::pair<std::string, V>>& bag, std::string_view name) {
  // The cast only selects the non-const overload, without which this would call itself; nothing is
  // written through it.
  return findIn(const_cast<std::vector<std::pair<std::string, V>>&>(bag), name);
}

template <class V>
void setIn(std::vector<std::pair<std::string, V>>& bag, std::string_view name, V value) {
  // Overwriting in place keeps each name at most once in a bag, so findIn never has to choose
  // between duplicates.
  if (V* v = findIn(bag, name)) {
    *v = std::move(value);
  } else {
    bag.emplace_back(std::string(name), std::move(value));
  }
}

std::shared_ptr<Texture> textureNamed(FieldValue j) {
  if (!j.isString()) throw FieldError("a texture must be named by a string");
  return AssetRegistry<Texture>::get(j.asString());
}

FieldValue requireObject(FieldValue j) {
  if (!j.isObject()) throw FieldError("expected an object of names, found " + j.typeName());
  return j;
}

std::string assetsDir() {
  const Engine* engine = Engine::current();
  // With no current engine the built-in directory is used, so materials can be looked up without
  // one.
  return engine ? engine->assetsDir() : builtInAssetsDir();
}

}  // namespace

void Material::setFloat(std::string_view name, float value) {
  setIn(floats_, name, value);
}
float Material::getFloat(std::string_view name, float fallback) const {
  const float* v = findIn(floats_, name);
  return v ? *v : fallback;
}
bool Material::hasFloat(std::string_view name) const {
  return findIn(floats_, name) != nullptr;
}

void Material::setColor(std::string_view name, const glm::vec4& value) {
  setIn(colors_, name, value);
}
glm::vec4 Material::getColor(std::string_view name, const glm::vec4& fallback) const {
  const glm::vec4* v = findIn(colors_, name);
  return v ? *v : fallback;
}
bool Material::hasColor(std::string_view name) const {
  return findIn(colors_, name) != nullptr;
}

void Material::setTexture(std::string_view name, std::shared_ptr<Texture> value) {
  setIn(textures_, name, std::move(value));
}
std::shared_ptr<Texture> Material::getTexture(std::string_view name) const {
  const std::shared_ptr<Texture>* v = findIn(textures_, name);
  // A texture stored as null and a name that was never set both give null here; hasTexture tells
  // them apart.
  return v ? *v : nullptr;
}
bool Material::hasTexture(std::string_view name) const {
  return findIn(textures_, name) != nullptr;
}

void Material::copyPropertiesFrom(const Material& other) {
  if (&other == this) return;
  color = other.color;
  mainTexture = other.mainTexture;
  mainTextureScale = other.mainTextureScale;
  mainTextureOffset = other.mainTextureOffset;
  shader = other.shader;
  renderQueue = other.renderQueue;
  // Whole bags are replaced, not merged. Textures are held by shared pointer, so both materials
  // then refer to the same Texture objects.
  floats_ = other.floats_;
  colors_ = other.colors_;
  textures_ = other.textures_;
}

std::shared_ptr<Material> Material::createInstance(const Material& source) {
  auto m = std::make_shared<Material>();
  m->copyPropertiesFrom(source);
  m->setName(source.name() + " (Instance)");
  // copyPropertiesFrom leaves this flag and the name alone, so both are set here. Copying an
  // instance again adds a second " (Instance)" to its name.
  m->isInstance_ = true;
  return m;
}

std::shared_ptr<Material> Material::fromJson(const std::string& name, FieldValue json) {
  if (!json.isObject()) throw FieldError("a material must be a JSON object");
  auto m = std::make_shared<Material>();
  m->setName(name);
  json.forEachMember([&](const std::string& key, FieldValue v) {
    // Catching per member lets the key be put in front of the message: a text value for glossiness
    // gives "'floats': 'glossiness' must be a number".
    try {
      if (key == "color") {
        loadFloats(&m->color[0], 4, v, true);
      } else if (key == "mainTexture") {
        // Null is accepted here as "no texture"; inside "textures" it is an error, since
        // textureNamed takes only strings.
        m->mainTexture = v.isNull() ? nullptr : textureNamed(v);
      } else if (key == "mainTextureScale") {
        loadFloats(&m->mainTextureScale[0], 2, v, false);
      } else if (key == "mainTextureOffset") {
        loadFloats(&m->mainTextureOffset[0], 2, v, false);
      } else if (key == "shader") {
        if (!v.isString()) throw FieldError("expected a string");
        m->shader = v.asString();
      } else if (key == "renderQueue") {
        if (!v.isInteger()) throw FieldError("expected an integer");
        m->renderQueue = static_cast<int>(v.asInteger());
      } else if (key == "floats") {
        requireObject(v).forEachMember([&](const std::string& floatName, FieldValue f) {
          if (!f.isNumber()) throw FieldError("'" + floatName + "' must be a number");
          m->setFloat(floatName, static_cast<float>(f.asNumber()));
        });
      } else if (key == "colors") {
        requireObject(v).forEachMember([&](const std::string& colourName, FieldValue c) {
          // Starts as opaque white, so a component that loadFloats does not write stays 1.
          glm::vec4 colour{1.0f};
          loadFloats(&colour[0], 4, c, true);
          m->setColor(colourName, colour);
        });
      } else if (key == "textures") {
        requireObject(v).forEachMember([&](const std::string& textureName, FieldValue t) {
          m->setTexture(textureName, textureNamed(t));
        });
      } else {
        // An unknown key rejects the whole material instead of being skipped, so a misspelt
        // property shows up in the log when loaded through makeNamed.
        throw FieldError("no such property");
      }
    } catch (const FieldError& e) {
      throw FieldError("'" + key + "': " + e.what());
    }
  });
  return m;
}

std::shared_ptr<Material> Material::makeNamed(const std::string& name) {
  const std::filesystem::path path =
      std::filesystem::path(assetsDir()) / "materials" / (name + ".json");
  std::error_code ec;
  // With the error_code overload, a path that cannot be examined counts as "no file" instead of
  // throwing.
  if (std::filesystem::is_regular_file(path, ec)) {
    std::ifstream in(path);
    // The last argument turns parse exceptions off; a failed parse comes back as a discarded
    // value, tested next.
    const Json json = Json::parse(in, nullptr, false);
    if (json.is_discarded()) {
      Log::error("Material file " + path.string() + " is not valid JSON; using white");
    } else {
      try {
        return fromJson(name, fieldValueOf(json));
      } catch (const FieldError& e) {
        Log::error("Material file " + path.string() + ": " + e.what() + "; using white");
      }
    }
  }
  // Reached when the file is missing, unparsable or rejected. Nothing half-filled by fromJson
  // survives, and the requested name is kept.
  auto m = std::make_shared<Material>();
  m->setName(name);
  return m;
}

}  // namespace rh
