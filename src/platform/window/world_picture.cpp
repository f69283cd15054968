#include "platform/window/world_picture.h"

#include "platform/log/log.h"

namespace rh {
namespace {

// A rectangle over the whole target made from the vertex number (two triangles, no vertex
// data): software renderers copy an axis-aligned rectangle faster than a covering triangle.
const char* kVertex = R"(
out vec2 vUv;
void main() {
  int i = gl_VertexID;
  vec2 p = vec2(i == 1 || i == 2 || i == 4 ? 1.0 : 0.0, i == 2 || i == 4 || i == 5 ? 1.0 : 0.0);
  vUv = p;
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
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

void WorldPicture::copyTo(GLuint target, glm::ivec2 targetSize, bool smooth, glm::vec4 fade) {
  // Pixel for pixel needs no filtering.
  const bool filtered = smooth && size_ != targetSize;
  if (fade.a <= 0.0f) {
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
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, colour_);
  if (filtered != smooth_) {
    smooth_ = filtered;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filtered ? GL_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filtered ? GL_LINEAR : GL_NEAREST);
  }
  glBindVertexArray(vao_);
  glDrawArrays(GL_TRIANGLES, 0, 6);
  glBindVertexArray(0);
}

}  // namespace rh
