#pragma once
// A character that goes limp (`RagDoll`): 1 to 4 s of game time after its first frame its
// animator is switched off, so its physics body falls freely.

#include "platform/engine/component.h"
#include "platform/engine/fields.h"

namespace game {

class RagDoll : public rh::Component {
 public:
  static constexpr float kShortestTime = 1.0f;
  static constexpr float kLongestTime = 4.0f;

  float time = 0.0f;     // seconds before it goes limp; drawn on the first frame
  float counter = 0.0f;  // seconds since the first frame

  void onFirstFrame() override;
  void onFrame() override;

  static void describe(rh::FieldTable<RagDoll>& f) {
    f.field("time", &RagDoll::time);
    f.field("counter", &RagDoll::counter);
  }

 private:
  bool limp_ = false;
};

}  // namespace game
