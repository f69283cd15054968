#pragma once
// Particles as camera-facing billboards: one instanced draw per camera for every live particle
// system on the camera's layers, soft round sprites in the particles' colours, blended over the
// world and fogged like it, without writing depth.

#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "platform/window/gl_program.h"

namespace rh {

class ParticleSystem;
struct RenderEnvironment;

struct BillboardView {
  glm::mat4 viewProjection{1.0f};
  glm::vec3 eye{0.0f};
  glm::vec3 right{1.0f, 0.0f, 0.0f};
  glm::vec3 up{0.0f, 1.0f, 0.0f};
};

// A stretch of the frame's particle instances (one camera's).
struct ParticleRange {
  uint32_t begin = 0;
  uint32_t end = 0;
  bool empty() const { return begin == end; }
};

class ParticleRenderer {
 public:
  ParticleRenderer() = default;
  ~ParticleRenderer();
  ParticleRenderer(const ParticleRenderer&) = delete;
  ParticleRenderer& operator=(const ParticleRenderer&) = delete;

  bool init(const char* shaderHeader, std::string& error);
  // Collecting (on the processor): start the frame, add each camera's particles, then upload
  // them all at once before drawing.
  void beginFrame() { instances_.clear(); }
  // `share` (0..1] of each system's particles are drawn: every n-th one, for share 1/n.
  ParticleRange add(const std::vector<ParticleSystem*>& systems, uint32_t cullingMask,
                    float share = 1.0f);
  void upload();
  void draw(ParticleRange range, const BillboardView& view, const RenderEnvironment& env);

 private:
  struct Instance {
    glm::vec4 positionSize;  // xyz world position, w diameter
    glm::vec4 colour;
  };

  GlProgram program_;
  GLint viewProjection_ = -1, right_ = -1, up_ = -1, eye_ = -1, fogColour_ = -1, fog_ = -1;
  GLuint vao_ = 0;
  GLuint cornerBuffer_ = 0;
  GLuint instanceBuffer_ = 0;
  size_t capacity_ = 0;
  std::vector<Instance> instances_;
};

}  // namespace rh
