#include "platform/assets/texture.h"

#include <algorithm>

namespace rh {

std::shared_ptr<Texture> Texture::makeNamed(const std::string& name) {
  // Image files are decoded by the window layer when it exists; until then a white texel.
  auto t = std::make_shared<Texture>();
  t->setName(name);
  return t;
}

std::shared_ptr<Texture> Texture::solid(const std::string& name, glm::vec4 colour) {
  auto t = std::make_shared<Texture>();
  t->setName(name);
  for (int i = 0; i < 4; ++i) {
    t->rgba[i] = static_cast<uint8_t>(std::clamp(colour[i], 0.0f, 1.0f) * 255.0f + 0.5f);
  }
  return t;
}

std::shared_ptr<Sprite> Sprite::makeNamed(const std::string& name) {
  auto s = std::make_shared<Sprite>();
  s->texture = AssetRegistry<Texture>::get(name);
  return s;
}

}  // namespace rh
