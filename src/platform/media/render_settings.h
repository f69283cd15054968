#pragma once
// Scene-wide drawing settings of one engine: linear fog, the three-colour ambient light and the
// sky box. Reached with RenderSettings::of(engine); a scene sets them through a
// SceneRenderSettings component, which applies its values whenever it goes live.

#include <glm/glm.hpp>
#include <memory>

#include "platform/engine/component.h"
#include "platform/engine/engine_system.h"
#include "platform/engine/fields.h"
#include "platform/media/material.h"

namespace rh {

class Engine;

struct RenderEnvironment {
  bool fog = false;
  glm::vec4 fogColor{0.5f, 0.5f, 0.5f, 1.0f};
  float fogStartDistance = 0.0f;
  float fogEndDistance = 300.0f;
  glm::vec4 ambientSkyColor{0.21f, 0.23f, 0.26f, 1.0f};
  glm::vec4 ambientEquatorColor{0.11f, 0.13f, 0.13f, 1.0f};
  glm::vec4 ambientGroundColor{0.05f, 0.04f, 0.03f, 1.0f};
  std::shared_ptr<Material> skybox;

  // How much of a surface at `distance` shows through the fog: 1 before the start, 0 past the
  // end, linear between; always 1 with fog off.
  float fogVisibility(float distance) const;
  // The ambient light for a surface normal: sky above, equator at the horizon, ground below.
  glm::vec4 ambientFor(const glm::vec3& normal) const;

  // The fields, for any type that is (or derives from) a RenderEnvironment.
  template <class T>
  static void describeInto(FieldTable<T>& f) {
    f.template field<bool>("fog", &T::fog);
    f.template field<glm::vec4>("fogColor", &T::fogColor);
    f.template field<float>("fogStartDistance", &T::fogStartDistance);
    f.template field<float>("fogEndDistance", &T::fogEndDistance);
    f.template field<glm::vec4>("ambientSkyColor", &T::ambientSkyColor);
    f.template field<glm::vec4>("ambientEquatorColor", &T::ambientEquatorColor);
    f.template field<glm::vec4>("ambientGroundColor", &T::ambientGroundColor);
    f.template field<std::shared_ptr<Material>>("skybox", &T::skybox);
  }
  static void describe(FieldTable<RenderEnvironment>& f) { describeInto(f); }
};

class RenderSettings : public RenderEnvironment {
 public:
  // The engine's settings, added with defaults on first use.
  static RenderSettings& of(Engine& engine);
};

// Puts its values into the engine's RenderSettings whenever it goes live (scene load).
class SceneRenderSettings : public Component, public RenderEnvironment {
 public:
  void onEnabled() override;
  static void describe(FieldTable<SceneRenderSettings>& f) { describeInto(f); }
};

}  // namespace rh
