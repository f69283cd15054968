#pragma once
// A row of stars showing how many of a level's stars were earned: the first `count` child
// images take `earnedColour`, the others `missingColour` (a white star sprite tinted either
// way). Used by the level buttons (the stored best) and the level-complete dialog (this run).

#include <glm/glm.hpp>

#include "platform/engine/component.h"
#include "platform/engine/fields.h"

namespace game {

class StarRating : public rh::Component {
 public:
  glm::vec4 earnedColour{1.0f, 0.8f, 0.2f, 1.0f};
  glm::vec4 missingColour{0.3f, 0.3f, 0.32f, 0.9f};

  static void describe(rh::FieldTable<StarRating>& f);

  // Lights the first `count` stars (clamped to the number of stars). Logged when it changes:
  // "Stars on <path>: <n> of <stars>".
  void show(int count);
  // What show() was last given after clamping; -1 before the first call.
  int shown() const { return shown_; }
  // The child images that are stars.
  int starCount() const;

 private:
  int shown_ = -1;
};

}  // namespace game
