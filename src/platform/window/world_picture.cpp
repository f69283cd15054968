#include "platform/window/world_picture.h"

#include "platform/log/log.h"

namespace rh {
namespace {

// A rectangle of the target (uRect: min and max corner in pixels) made from the vertex number
// (two triangles, no vertex data): software renderers copy an axis-aligned rectangle faster
// than a covering triangle. Positions are worked out as the UI's are, so a rectangle's edge
// meets a UI image's on the same pixel boundary.
const char* kVertex = R"(
uniform vec4 uRect;
uniform vec2 uTargetSize;
out vec2 vUv;
void main() {
  int i = gl_VertexID;
  vec2 corner = vec2(i == 1 || i == 2 || i == 4 ? 1.0 : 0.0, i == 2 || i == 4 || i == 5 ? 1.0 : 0.0);
  vec2 position = mix(uRect.xy, uRect.zw, corner);
  vUv = position / uTargetSize;
  gl_Position = vec4(position / uTargetSize * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* kFadeFragment = R"(
in vec2 vUv;
uniform sampler2D uPicture;
uniform vec4 uFade;  // colour, amount
out vec4 fragColour;
void main() { fragColour = vec4(mix(texture(uPicture, vUv).rgb, uFade.rgb, uFade.a), 1.0); }
)";

}  // namespace

WorldPicture::~WorldPicture() {
  if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
  if (colour_) glDeleteTextures(1, &colour_);
  if (depth_) glDeleteRenderbuffers(1, &depth_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
}

bool WorldPicture::init(const char* header, std::string& error) {
  if (!fadeProgram_.build("world fade shader", header, kVertex, kFadeFragment, error)) {
    return false;
  }
  picture_ = fadeProgram_.uniform("uPicture");
  fade_ = fadeProgram_.uniform("uFade");
  rect_ = fadeProgram_.uniform("uRect");
  targetSize_ = fadeProgram_.uniform("uTargetSize");
  glGenVertexArrays(1, &vao_);
  return true;
}

bool WorldPicture::bind(glm::ivec2 size) {
  if (failed_) return false;
  if (framebuffer_ == 0 || size_ != size) {
    if (framebuffer_ == 0) {
      glGenFramebuffers(1, &framebuffer_);
      glGenTextures(1, &colour_);
      glGenRenderbuffers(1, &depth_);
    }
    glBindTexture(GL_TEXTURE_2D, colour_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    smooth_ = false;
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size.x, size.y);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    size_ = size;
    // Every OpenGL ES 3.0 driver must take these two formats; one that does not gets no world.
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      Log::error(
          "Renderer: the driver refuses a colour and depth framebuffer; the world is not drawn");
      failed_ = true;
      return false;
    }
  }
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  return true;
}

void WorldPicture::copyTo(GLuint target, glm::ivec2 targetSize, bool smooth, glm::vec4 fade,
                          glm::vec4 hole) {
  // Pixel for pixel needs no filtering.
  const bool filtered = smooth && size_ != targetSize;
  const glm::vec2 full(targetSize);
  hole = glm::vec4(glm::clamp(glm::vec2(hole), glm::vec2(0.0f), full),
                   glm::clamp(glm::vec2(hole.z, hole.w), glm::vec2(0.0f), full));
  const bool holed = hole.z > hole.x && hole.w > hole.y;
  if (fade.a <= 0.0f && !holed) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target);
    glBlitFramebuffer(0, 0, size_.x, size_.y, 0, 0, targetSize.x, targetSize.y, GL_COLOR_BUFFER_BIT,
                      filtered ? GL_LINEAR : GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    return;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, target);
  glViewport(0, 0, targetSize.x, targetSize.y);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  fadeProgram_.use();
  glUniform1i(picture_, 0);
  glUniform4fv(fade_, 1, &fade[0]);
  glUniform2f(targetSize_, full.x, full.y);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, colour_);
  if (filtered != smooth_) {
    smooth_ = filtered;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filtered ? GL_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filtered ? GL_LINEAR : GL_NEAREST);
  }
  glBindVertexArray(vao_);
  // The whole target, or the four bands around the hole: below, above, left and right of it.
  const glm::vec4 whole(0.0f, 0.0f, full.x, full.y);
  const glm::vec4 bands[4] = {{0.0f, 0.0f, full.x, hole.y},
                              {0.0f, hole.w, full.x, full.y},
                              {0.0f, hole.y, hole.x, hole.w},
                              {hole.z, hole.y, full.x, hole.w}};
  const glm::vec4* rects = holed ? bands : &whole;
  for (int r = 0; r < (holed ? 4 : 1); ++r) {
    const glm::vec4& rect = rects[r];
    if (rect.z <= rect.x || rect.w <= rect.y) continue;
    glUniform4fv(rect_, 1, &rect[0]);
    glDrawArrays(GL_TRIANGLES, 0, 6);
  }
  glBindVertexArray(0);
}

}  // namespace rh
