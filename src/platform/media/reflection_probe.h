#pragma once
// A point that captures its surroundings into a cube map for shiny surfaces nearby. The game
// asks for a fresh capture with renderProbe(); the renderer compares renderRequests() with the
// count it last served.

#include <cstdint>
#include <glm/glm.hpp>

#include "platform/engine/component.h"
#include "platform/engine/fields.h"

namespace rh {

class ReflectionProbe : public Component {
 public:
  glm::vec3 size{10.0f};  // the box it affects, centred on the object
  int resolution = 128;   // cube map face size in pixels
  float intensity = 1.0f;

  // Requests a capture; returns the request's number.
  uint32_t renderProbe() { return ++renderRequests_; }
  uint32_t renderRequests() const { return renderRequests_; }

  static void describe(FieldTable<ReflectionProbe>& f) {
    f.field("size", &ReflectionProbe::size);
    f.field("resolution", &ReflectionProbe::resolution);
    f.field("intensity", &ReflectionProbe::intensity);
  }

 private:
  uint32_t renderRequests_ = 0;
};

}  // namespace rh
