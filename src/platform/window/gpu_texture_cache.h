#pragma once
// Textures on the GPU, uploaded once and kept by address like meshes (see gpu_mesh_cache.h),
// uploaded again when the revision changes. Pixel row 0 is the top of the image; shaders flip
// texture coordinates so v = 0 is the bottom, like the UI's and the meshes' coordinates.

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "platform/assets/texture.h"
#include "platform/window/gl_api.h"

namespace rh {

class GpuTextureCache {
 public:
  GpuTextureCache();
  ~GpuTextureCache();
  GpuTextureCache(const GpuTextureCache&) = delete;
  GpuTextureCache& operator=(const GpuTextureCache&) = delete;

  // The GL texture for `texture`; a white texel for null and for textures whose pixels do not
  // fit their size (reported once).
  GLuint get(const std::shared_ptr<Texture>& texture);
  // Pixel uploads so far: a frame that uploaded something may look different.
  uint64_t uploads() const { return uploads_; }
  GLuint white() const { return white_; }
  void dropUnused();
  size_t size() const { return textures_.size(); }

 private:
  uint64_t uploads_ = 0;
  struct Entry {
    GLuint id = 0;
    uint32_t revision = 0;
    bool broken = false;
    std::weak_ptr<const Texture> source;
  };

  GLuint white_ = 0;
  std::unordered_map<const Texture*, Entry> textures_;
};

}  // namespace rh
