#pragma once
// A shine over a UI image: its colour brightens towards white and back, over and over, while the
// component is enabled. The level buttons run it on open levels only.

#include <glm/glm.hpp>

#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/handle.h"

namespace rh {
class Image;
}  // namespace rh

namespace game {

class ButtonShine : public rh::Component {
 public:
  // Set in the scene.
  rh::Ref<rh::Image> image;  // unset: the Image on this object
  float period = 1.6f;       // seconds of one brighten-and-fade
  float strength = 0.35f;    // 0: no shine, 1: full white at the peak

  static void describe(rh::FieldTable<ButtonShine>& f);

  void onEnabled() override;  // remembers the image's own colour
  void onFrame() override;
  void onDisabled() override;  // gives the image its own colour back

  // The share of white mixed in after `seconds` of shining: 0 at the start, `strength` at half
  // a period.
  float shineAt(float seconds) const;

 private:
  rh::Image* target() const;

  glm::vec4 baseColour_{1.0f};
  float elapsed_ = 0.0f;
};

}  // namespace game
