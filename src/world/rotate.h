#pragma once
// A spinning decoration (`Rotate`): turns about its own z axis at -100 degrees a second of game
// time.

#include "platform/engine/component.h"

namespace game {

class Rotate : public rh::Component {
 public:
  static constexpr float kDegreesPerSecond = -100.0f;

  void onFrame() override;
};

}  // namespace game
