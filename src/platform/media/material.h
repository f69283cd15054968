#pragma once
// A material: how a surface is drawn, as a bag of properties a renderer's shader reads. The main
// colour and texture have their own members; anything else is a named float, colour or texture.
//
// Materials are shared assets by name (AssetRegistry<Material>); a name with a file
// assets/materials/<name>.json takes its properties from there, any other name is plain white.
// Changing a shared material changes every surface using it, so per-object changes go to a
// unique copy made with createInstance().
//
// Material files:
//   {"color": "#RRGGBB" | [r, g, b, a], "mainTexture": "<texture name>", "shader": "Standard",
//    "renderQueue": 2000, "mainTextureScale": [x, y], "mainTextureOffset": [x, y],
//    "floats": {"glossiness": 0.5}, "colors": {"emission": [1, 0, 0]}, "textures": {...}}

#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/assets/asset.h"
#include "platform/assets/texture.h"

namespace rh {

class Material : public Asset {
 public:
  glm::vec4 color{1.0f};
  std::shared_ptr<Texture> mainTexture;
  glm::vec2 mainTextureScale{1.0f};
  glm::vec2 mainTextureOffset{0.0f};
  std::string shader = "Standard";
  int renderQueue = 2000;  // draw order: opaque 2000, transparent 3000

  void setFloat(std::string_view name, float value);
  float getFloat(std::string_view name, float fallback = 0.0f) const;
  bool hasFloat(std::string_view name) const;
  void setColor(std::string_view name, const glm::vec4& value);
  glm::vec4 getColor(std::string_view name, const glm::vec4& fallback = glm::vec4(0.0f)) const;
  bool hasColor(std::string_view name) const;
  void setTexture(std::string_view name, std::shared_ptr<Texture> value);
  std::shared_ptr<Texture> getTexture(std::string_view name) const;
  bool hasTexture(std::string_view name) const;

  const std::vector<std::pair<std::string, float>>& floats() const { return floats_; }
  const std::vector<std::pair<std::string, glm::vec4>>& colors() const { return colors_; }
  const std::vector<std::pair<std::string, std::shared_ptr<Texture>>>& textures() const {
    return textures_;
  }

  // Takes over every property of `other` (and drops its own others); keeps its name.
  void copyPropertiesFrom(const Material& other);
  // Made by createInstance: owned by whoever asked, not in the registry.
  bool isInstance() const { return isInstance_; }

  static std::shared_ptr<Material> makeNamed(const std::string& name);
  // A unique copy named "<name> (Instance)".
  static std::shared_ptr<Material> createInstance(const Material& source);
  // Builds a material from the file format above; throws FieldError on bad data.
  static std::shared_ptr<Material> fromJson(const std::string& name, FieldValue json);

 private:
  std::vector<std::pair<std::string, float>> floats_;
  std::vector<std::pair<std::string, glm::vec4>> colors_;
  std::vector<std::pair<std::string, std::shared_ptr<Texture>>> textures_;
  bool isInstance_ = false;
};

}  // namespace rh
