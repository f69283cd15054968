#pragma once
// Draws a gradient sky behind a camera's world: a sky box material with a "topColor" is painted
// from its "horizonColor" at the horizon up to the top colour (curved by the float "exponent",
// default 1) and down to "bottomColor" below the horizon. A sky box material without a top
// colour is a plain colour: the camera's clear already paints it.
//
// The sky is drawn after the opaque surfaces at the far plane with depth test on, so only the
// pixels nothing covers are shaded (software renderers pay for every shaded pixel).

#include <glm/glm.hpp>
#include <string>

#include "platform/window/gl_api.h"
#include "platform/window/gl_program.h"

namespace rh {

class Material;

struct SkyGradient {
  glm::vec3 top{0.0f};
  glm::vec3 horizon{0.0f};
  glm::vec3 bottom{0.0f};
  float exponent = 1.0f;
};

// The gradient a sky box material asks for; false when it is a plain colour (or null).
bool skyGradientOf(const Material* skybox, SkyGradient& out);

class SkyRenderer {
 public:
  SkyRenderer() = default;
  ~SkyRenderer();
  SkyRenderer(const SkyRenderer&) = delete;
  SkyRenderer& operator=(const SkyRenderer&) = delete;

  bool init(const char* header, std::string& error);
  // Into the bound framebuffer, for a camera with this view-projection; leaves depth writes
  // as it found them (off during the call).
  void draw(const glm::mat4& viewProjection, const SkyGradient& sky);

 private:
  GlProgram program_;
  GLuint vao_ = 0;
  GLint inverseViewProjection_ = -1, top_ = -1, horizon_ = -1, bottom_ = -1, exponent_ = -1;
};

}  // namespace rh
