#pragma once
// The framebuffer the 3D world is drawn into (colour and depth) before it is copied into the
// window: the window's own picture has no depth (see GlWindow), and below full resolution the
// copy stretches the smaller picture over the window.

#include <glm/glm.hpp>

#include "platform/window/gl_api.h"

namespace rh {

class WorldPicture {
 public:
  WorldPicture() = default;
  ~WorldPicture();
  WorldPicture(const WorldPicture&) = delete;
  WorldPicture& operator=(const WorldPicture&) = delete;

  // Binds the picture of `size` pixels for drawing, made or resized as needed; false when the
  // driver cannot have one.
  bool bind(glm::ivec2 size);
  // Copies the picture over the whole of `target` (a framebuffer of `targetSize` pixels) and
  // leaves `target` bound. `smooth`: stretched with linear filtering, else each pixel becomes a
  // block (far cheaper on a software renderer).
  void copyTo(GLuint target, glm::ivec2 targetSize, bool smooth) const;
  glm::ivec2 size() const { return size_; }

 private:
  GLuint framebuffer_ = 0;
  GLuint buffers_[2] = {0, 0};  // colour, depth
  glm::ivec2 size_{0};
  bool failed_ = false;
};

}  // namespace rh
