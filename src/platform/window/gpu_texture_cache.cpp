/*
 * Keeps one GL texture per live Texture and falls back to a shared white texel when there is
 * nothing valid to draw. In get() a matching owner and revision answers from the map; otherwise
 * the pixel count is checked and the image uploaded into the entry's texture. The constructor,
 * uploads and deletions all need the GL context current.
 */
#include "platform/window/gpu_texture_cache.h"

#include <algorithm>

#include "platform/log/log.h"

namespace rh {
namespace {

GLuint makeTexture() {
  GLuint id = 0;
  glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  // No mipmaps are uploaded, and GL's default minifying filter needs them; without this line the
  // texture would be incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  return id;
}

void uploadPixels(GLuint id, int width, int height, const uint8_t* rgba) {
  glBindTexture(GL_TEXTURE_2D, id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
}

}  // namespace

GpuTextureCache::GpuTextureCache() {
  const uint8_t texel[4] = {255, 255, 255, 255};
  white_ = makeTexture();
  uploadPixels(white_, 1, 1, texel);
}

GpuTextureCache::~GpuTextureCache() {
  for (auto& [texture, entry] : textures_) {
    if (entry.id) glDeleteTextures(1, &entry.id);
  }
  glDeleteTextures(1, &white_);
}

// An upload leaves its texture bound on the active unit, so callers should bind what they draw
// with after this call.
GLuint GpuTextureCache::get(const std::shared_ptr<Texture>& texture) {
  if (!texture) return white_;
  auto it = textures_.find(texture.get());
  if (it == textures_.end()) it = textures_.emplace(texture.get(), Entry{}).first;
  Entry& e = it->second;
  const bool same = e.source.lock() == texture;
  if (same && e.revision == texture->revision && (e.id || e.broken)) {
    return e.broken ? white_ : e.id;
  }
  e.source = texture;
  e.revision = texture->revision;
  // Negative sizes are clamped to 0 before the conversion, which would otherwise wrap to a huge
  // count. A 2 x 3 image must hold 2 * 3 * 4 = 24 bytes.
  const size_t expected = static_cast<size_t>(std::max(texture->width, 0)) *
                          static_cast<size_t>(std::max(texture->height, 0)) * 4;
  if (texture->width < 1 || texture->height < 1 || texture->rgba.size() != expected) {
    Log::warning("Renderer: texture \"" + texture->name() +
                 "\" drawn white: " + std::to_string(texture->rgba.size()) + " bytes for " +
                 std::to_string(texture->width) + " x " + std::to_string(texture->height));
    e.broken = true;
    return white_;
  }
  e.broken = false;
  // A changed texture keeps its GL name and only its pixels are replaced.
  if (!e.id) e.id = makeTexture();
  uploadPixels(e.id, texture->width, texture->height, texture->rgba.data());
  ++uploads_;
  return e.id;
}

// The white texel is not in the map, so it outlives each sweep.
void GpuTextureCache::dropUnused() {
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (it->second.source.expired()) {
      if (it->second.id) glDeleteTextures(1, &it->second.id);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace rh
