#pragma once
// The framebuffer the 3D world is drawn into (colour and depth) before it is copied into the
// window: the window's own picture has no depth (see GlWindow), and below full resolution the
// copy stretches the smaller picture over the window.
//
// The copy can also fade the picture towards a colour: a see-through plain image over the whole
// screen (the dimming behind a dialog) then costs no pass of its own (see UiRenderer::fade());
// and it can leave out a rectangle an opaque UI image will cover anyway (the dialog's panel).

#include <glm/glm.hpp>
#include <string>

#include "platform/window/gl_program.h"

namespace rh {

class WorldPicture {
 public:
  WorldPicture() = default;
  ~WorldPicture();
  WorldPicture(const WorldPicture&) = delete;
  WorldPicture& operator=(const WorldPicture&) = delete;

  bool init(const char* shaderHeader, std::string& error);
  // Binds the picture of `size` pixels for drawing, made or resized as needed; false when the
  // driver cannot have one.
  bool bind(glm::ivec2 size);
  // Copies the picture over the whole of `target` (a framebuffer of `targetSize` pixels) and
  // leaves `target` bound. `smooth`: stretched with linear filtering, else each pixel becomes a
  // block (far cheaper on a software renderer). `fade`: mixed towards fade.rgb by fade.a.
  // `hole` (min x, min y, max x, max y in target pixels; empty for none): left as it was, for
  // something opaque to be drawn over it.
  void copyTo(GLuint target, glm::ivec2 targetSize, bool smooth, glm::vec4 fade,
              glm::vec4 hole = glm::vec4(0.0f));
  glm::ivec2 size() const { return size_; }

 private:
  GlProgram fadeProgram_;
  GLint picture_ = -1, fade_ = -1, rect_ = -1, targetSize_ = -1;
  GLuint framebuffer_ = 0, colour_ = 0, depth_ = 0, vao_ = 0;
  glm::ivec2 size_{0};
  bool smooth_ = false;  // the colour texture's filtering
  bool failed_ = false;
};

}  // namespace rh
