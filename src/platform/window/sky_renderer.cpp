/*
 * Turns a sky box material into colours and paints them over the whole screen with one triangle.
 * skyGradientOf() reads the material, init() builds the program and looks up its uniforms, and
 * draw() sets them and draws. init() must have succeeded before draw(), with the GL context
 * current for both.
 */
#include "platform/window/sky_renderer.h"

#include <algorithm>
#include <glm/gtc/matrix_inverse.hpp>

#include "platform/media/material.h"

namespace rh {
namespace {

// One triangle that covers the screen, made from the vertex number (no vertex data), at the
// far plane; each corner carries the world direction the camera looks along through it.
const char* kVertex = R"(
uniform mat4 uInverseViewProjection;
out vec3 vDirection;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  vec4 nearPoint = uInverseViewProjection * vec4(p, -1.0, 1.0);
  vec4 farPoint = uInverseViewProjection * vec4(p, 1.0, 1.0);
  vDirection = farPoint.xyz / farPoint.w - nearPoint.xyz / nearPoint.w;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Below the horizon the blend reaches uBottom at up = -0.25, since -up is multiplied by 4; up =
// -0.125 is halfway.
const char* kFragment = R"(
in vec3 vDirection;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uBottom;
uniform float uExponent;
out vec4 fragColour;
void main() {
  float up = normalize(vDirection).y;
  vec3 c = up >= 0.0 ? mix(uHorizon, uTop, pow(up, uExponent))
                     : mix(uHorizon, uBottom, clamp(-up * 4.0, 0.0, 1.0));
  fragColour = vec4(c, 1.0);
}
)";

}  // namespace

bool skyGradientOf(const Material* skybox, SkyGradient& out) {
  if (!skybox || !skybox->hasColor("topColor")) return false;
  out.top = glm::vec3(skybox->getColor("topColor"));
  // Missing colours fall back in a chain: the horizon to the material's own colour, the bottom to
  // the horizon just resolved.
  out.horizon = glm::vec3(skybox->getColor("horizonColor", skybox->color));
  out.bottom = glm::vec3(skybox->getColor("bottomColor", glm::vec4(out.horizon, 1.0f)));
  // Kept above zero because GLSL leaves pow(0, y) undefined for y <= 0, which the horizon itself
  // would hit.
  out.exponent = std::max(skybox->getFloat("exponent", 1.0f), 0.01f);
  return true;
}

SkyRenderer::~SkyRenderer() {
  if (vao_) glDeleteVertexArrays(1, &vao_);
}

bool SkyRenderer::init(const char* header, std::string& error) {
  if (!program_.build("sky shader", header, kVertex, kFragment, error)) return false;
  inverseViewProjection_ = program_.uniform("uInverseViewProjection");
  top_ = program_.uniform("uTop");
  horizon_ = program_.uniform("uHorizon");
  bottom_ = program_.uniform("uBottom");
  exponent_ = program_.uniform("uExponent");
  // Holds no attributes, but core profile GL needs a vertex array bound to draw.
  glGenVertexArrays(1, &vao_);
  return true;
}

void SkyRenderer::draw(const glm::mat4& viewProjection, const SkyGradient& sky) {
  const glm::mat4 inverse = glm::inverse(viewProjection);
  program_.use();
  glUniformMatrix4fv(inverseViewProjection_, 1, GL_FALSE, &inverse[0][0]);
  glUniform3fv(top_, 1, &sky.top[0]);
  glUniform3fv(horizon_, 1, &sky.horizon[0]);
  glUniform3fv(bottom_, 1, &sky.bottom[0]);
  glUniform1f(exponent_, sky.exponent);
  glDepthMask(GL_FALSE);
  glBindVertexArray(vao_);
  // Vertices 0, 1 and 2 land at (-1, -1), (3, -1) and (-1, 3). Their depth is 1.0, so over a
  // buffer cleared to 1.0 the depth test must accept equal values.
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glDepthMask(GL_TRUE);
}

}  // namespace rh
