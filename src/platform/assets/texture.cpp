#include "platform/assets/texture.h"

#include <stb/stb_image.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/engine/engine.h"
#include "platform/log/log.h"

namespace rh {
namespace {

std::string assetsDir() {
  const Engine* engine = Engine::current();
  return engine ? engine->assetsDir() : builtInAssetsDir();
}

// Reads an image file into `t` as RGBA8; false (with an error line) when it cannot.
bool decodeImageFile(const std::filesystem::path& path, Texture& t) {
  int width = 0;
  int height = 0;
  int channels = 0;
  stbi_uc* pixels = stbi_load(path.c_str(), &width, &height, &channels, 4);
  if (!pixels) {
    Log::error("Texture file " + path.string() + " cannot be read (" + stbi_failure_reason() +
               "); using white");
    return false;
  }
  t.width = width;
  t.height = height;
  t.rgba.assign(pixels, pixels + static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  stbi_image_free(pixels);
  return true;
}

}  // namespace

std::shared_ptr<Texture> Texture::makeNamed(const std::string& name) {
  auto t = std::make_shared<Texture>();
  t->setName(name);
  // "main/gun_button" is assets/textures/main/gun_button.png; without a file, a white texel, so
  // UI and materials still draw in their colour until art exists.
  const std::filesystem::path path =
      std::filesystem::path(assetsDir()) / "textures" / (name + ".png");
  std::error_code ec;
  if (std::filesystem::is_regular_file(path, ec)) decodeImageFile(path, *t);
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
