#pragma once
// A light source for the renderer. Directional lights shine along the object's forward (+Z);
// point and spot lights sit at the object's position and reach `range` units, spots in a cone
// of spotAngle degrees around forward. On or off is the component's own enabled flag.

#include <array>
#include <glm/glm.hpp>

#include "platform/engine/component.h"
#include "platform/engine/fields.h"

namespace rh {

enum class LightType { Directional, Point, Spot };

template <>
struct EnumNames<LightType> {
  static constexpr std::array names{"Directional", "Point", "Spot"};
};

class Light : public Component {
 public:
  LightType lightType = LightType::Point;
  glm::vec4 color{1.0f};
  float intensity = 1.0f;
  float range = 10.0f;
  float spotAngle = 30.0f;  // full cone angle, degrees
  bool castShadows = false;

  static void describe(FieldTable<Light>& f) {
    f.field("type", &Light::lightType);
    f.field("color", &Light::color);
    f.field("intensity", &Light::intensity);
    f.field("range", &Light::range);
    f.field("spotAngle", &Light::spotAngle);
    f.field("castShadows", &Light::castShadows);
  }
};

}  // namespace rh
