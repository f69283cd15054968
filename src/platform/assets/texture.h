#pragma once
// Textures (RGBA8 pixels) and sprites (a texture region). A texture named "a/b" is read from
// assets/textures/a/b.png; a name with no image file gives a 1 x 1 white texture, so UI and
// materials still draw in their colour until art exists.

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "platform/assets/asset.h"

namespace rh {

class Texture : public Asset {
 public:
  int width = 1;
  int height = 1;
  std::vector<uint8_t> rgba{255, 255, 255, 255};  // width * height * 4 bytes
  uint32_t revision = 0;  // bumped when pixels change, so a renderer knows to upload again

  static std::shared_ptr<Texture> makeNamed(const std::string& name);
  static std::shared_ptr<Texture> solid(const std::string& name, glm::vec4 colour);
};

class Sprite : public Asset {
 public:
  std::shared_ptr<Texture> texture;
  glm::vec4 rect{0.0f, 0.0f, 1.0f, 1.0f};  // normalised x, y, width, height in the texture

  static std::shared_ptr<Sprite> makeNamed(const std::string& name);
};

}  // namespace rh
