#pragma once
// A perspective camera model: what a renderer needs to draw the scene from an object's point of
// view, and the screen <-> world mappings game code uses for aiming and UI markers.
//
// Conventions: the camera looks along its object's +Z with +Y up and +X right (left-handed).
// Screen points are pixels with the origin at the bottom-left. The projection maps view depth
// [near, far] to clip depth [-1, 1].

#include <array>
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/math/ray.h"

namespace rh {

class Engine;

enum class CameraClearMode { Skybox, SolidColor, DepthOnly, Nothing };

template <>
struct EnumNames<CameraClearMode> {
  static constexpr std::array names{"Skybox", "SolidColor", "DepthOnly", "Nothing"};
};

class Camera : public Component {
 public:
  static constexpr int kLayerCount = 32;

  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClip = 0.3f;
  float farClip = 1000.0f;
  CameraClearMode clearMode = CameraClearMode::Skybox;
  glm::vec4 clearColor{0.19f, 0.30f, 0.47f, 1.0f};
  float depth = 0.0f;                  // draw order between cameras: lower first
  uint32_t cullingMask = 0xffffffffu;  // bit per layer
  // Per layer: objects further away are not drawn. 0 means the far plane.
  std::array<float, kLayerCount> layerCullDistances{};

  ~Camera() override;

  // The cull distance of a layer (0..31), resolving 0 to the far plane.
  float cullDistance(int layer) const;
  glm::mat4 viewMatrix() const;
  glm::mat4 projectionMatrix(float aspect) const;
  // The field of view drawn with: fieldOfView, widened or narrowed by the player's setting
  // (ViewSettings) when this is a main camera. Projection and screen rays both use it.
  float shownFieldOfView() const;
  // A ray from the near plane through a pixel. A zero-sized screen gives the forward ray.
  Ray screenPointToRay(glm::vec2 pixel, glm::vec2 screenSize) const;
  // x, y in pixels; z is the distance in front of the camera (negative behind it).
  glm::vec3 worldToScreenPoint(const glm::vec3& world, glm::vec2 screenSize) const;
  // Inverse of worldToScreenPoint: pixel x, y at z units in front of the camera.
  glm::vec3 screenToWorldPoint(const glm::vec3& screen, glm::vec2 screenSize) const;

  // The first live camera (in the order they went live) whose object is tagged "MainCamera".
  static Camera* main(const Engine& engine);

  void onEnabled() override;
  void onDisabled() override;

  // layerCullDistances goes through a list in scene files: up to 32 numbers, the rest 0.
  std::vector<float> cullDistanceList() const;
  void setCullDistanceList(std::vector<float> distances);

  static void describe(FieldTable<Camera>& f);

 private:
  void unlist();
  bool validScreen(glm::vec2 size) const;

  mutable bool warnedScreen_ = false;
};

}  // namespace rh
