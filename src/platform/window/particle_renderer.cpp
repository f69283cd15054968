/*
 * Draws particles as instanced quads turned to face the camera. Within a frame, beginFrame empties
 * the instance list, add appends one camera's particles and returns the stretch they occupy,
 * upload sends the whole list to one buffer, and draw renders one stretch with that camera's
 * matrix and axes. A range is a pair of indices into the shared list, so it holds only until the
 * next beginFrame, and draw relies on upload having run after the last add. init has to succeed
 * first, as it makes the program and the vertex array.
 */
#include "platform/window/particle_renderer.h"

#include <cmath>
#include <cstddef>

#include "platform/engine/scene_object.h"
#include "platform/media/particle_system.h"
#include "platform/media/render_settings.h"

namespace rh {
namespace {

// Corners run from -1 to 1, so half the size scales them: size 2 puts the corners one unit from
// the centre along uRight and uUp, a quad two units wide.
const char* kVertex = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 aPositionSize;
layout(location = 2) in vec4 aColour;
uniform mat4 uViewProjection;
uniform vec3 uRight;
uniform vec3 uUp;
out vec2 vCorner;
out vec4 vColour;
out vec3 vWorld;
void main() {
  vec3 world = aPositionSize.xyz + (uRight * aCorner.x + uUp * aCorner.y) * (0.5 * aPositionSize.w);
  vCorner = aCorner;
  vColour = aColour;
  vWorld = world;
  gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

// Alpha is full out to 0.55 of the radius and fades to nothing at 1, so the quad's corners are
// discarded. Fog from 10 to 30 leaves half the particle's colour at distance 20; an end at or
// before the start becomes a hard switch at the start, which avoids dividing by zero.
const char* kFragment = R"(
in vec2 vCorner;
in vec4 vColour;
in vec3 vWorld;
uniform vec3 uEye;
uniform vec4 uFogColour;
uniform vec3 uFog;  // start, end, on
out vec4 fragColour;
void main() {
  float edge = 1.0 - smoothstep(0.55, 1.0, length(vCorner));
  if (edge <= 0.0) discard;
  vec3 rgb = vColour.rgb;
  if (uFog.z > 0.5) {
    float d = length(vWorld - uEye);
    float seen = uFog.y > uFog.x ? clamp((uFog.y - d) / (uFog.y - uFog.x), 0.0, 1.0)
                                 : (d < uFog.x ? 1.0 : 0.0);
    rgb = mix(uFogColour.rgb, rgb, seen);
  }
  fragColour = vec4(rgb, vColour.a * edge);
}
)";

const void* offset(size_t bytes) {
  return reinterpret_cast<const void*>(bytes);
}

}  // namespace

// The names stay 0 until init generates them, so nothing is deleted here after a failed shader
// build. Otherwise the GL context must still be current.
ParticleRenderer::~ParticleRenderer() {
  if (vao_) glDeleteVertexArrays(1, &vao_);
  if (cornerBuffer_) glDeleteBuffers(1, &cornerBuffer_);
  if (instanceBuffer_) glDeleteBuffers(1, &instanceBuffer_);
}

bool ParticleRenderer::init(const char* header, std::string& error) {
  if (!program_.build("particle shader", header, kVertex, kFragment, error)) return false;
  viewProjection_ = program_.uniform("uViewProjection");
  right_ = program_.uniform("uRight");
  up_ = program_.uniform("uUp");
  eye_ = program_.uniform("uEye");
  fogColour_ = program_.uniform("uFogColour");
  fog_ = program_.uniform("uFog");

  const float corners[] = {-1, -1, 1, -1, -1, 1, 1, 1};
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &cornerBuffer_);
  glGenBuffers(1, &instanceBuffer_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, cornerBuffer_);
  glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, offset(0));
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                        offset(offsetof(Instance, positionSize)));
  // A divisor of 1 steps once per instance; attribute 0 keeps the default and steps through the
  // four corners.
  glVertexAttribDivisor(1, 1);
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                        offset(offsetof(Instance, colour)));
  glVertexAttribDivisor(2, 1);
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  instances_.reserve(1024);
  return true;
}

ParticleRange ParticleRenderer::add(const std::vector<ParticleSystem*>& systems,
                                    uint32_t cullingMask, float share) {
  ParticleRange range;
  range.begin = static_cast<uint32_t>(instances_.size());
  // A share of 0.5 gives stride 2 and 0.3 gives 3, while 0.7 rounds to 1 and draws everything.
  // Zero, negative and NaN shares also give 1.
  const size_t stride =
      share >= 1.0f || !(share > 0.0f) ? 1 : static_cast<size_t>(std::lround(1.0f / share));
  for (const ParticleSystem* system : systems) {
    if (!(cullingMask & (1u << system->object().layer()))) continue;
    size_t index = 0;
    for (const Particle& p : system->particles()) {
      if (index++ % stride != 0) continue;
      // Tested after the stride has counted the particle, so invisible ones still use up their
      // turn.
      if (p.size <= 0.0f || p.color.a <= 0.0f) continue;
      instances_.push_back({glm::vec4(p.position, p.size), p.color});
    }
  }
  range.end = static_cast<uint32_t>(instances_.size());
  return range;
}

void ParticleRenderer::upload() {
  if (instances_.empty()) return;
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  const size_t bytes = instances_.size() * sizeof(Instance);
  // Grows at least twofold, so a slowly rising count does not enlarge the buffer every frame.
  if (bytes > capacity_) capacity_ = std::max(bytes, capacity_ * 2);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_), nullptr, GL_DYNAMIC_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instances_.data());
}

void ParticleRenderer::draw(ParticleRange range, const BillboardView& view,
                            const RenderEnvironment& env) {
  if (range.empty()) return;
  program_.use();
  glUniformMatrix4fv(viewProjection_, 1, GL_FALSE, &view.viewProjection[0][0]);
  glUniform3fv(right_, 1, &view.right[0]);
  glUniform3fv(up_, 1, &view.up[0]);
  glUniform3fv(eye_, 1, &view.eye[0]);
  glUniform4fv(fogColour_, 1, &env.fogColor[0]);
  const glm::vec3 fog(env.fogStartDistance, env.fogEndDistance, env.fog ? 1.0f : 0.0f);
  glUniform3fv(fog_, 1, &fog[0]);

  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  // No base-instance in GLES 3.0: point the instance attributes at this camera's range.
  const size_t base = range.begin * sizeof(Instance);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                        offset(base + offsetof(Instance, positionSize)));
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                        offset(base + offsetof(Instance, colour)));
  glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(range.end - range.begin));
  glBindVertexArray(0);
  // Depth writes must be back on before the next camera, because glClear leaves depth alone while
  // they are masked.
  glDepthMask(GL_TRUE);
  glEnable(GL_CULL_FACE);
  glDisable(GL_BLEND);
}

}  // namespace rh
