#pragma once
// The local review flow's rating panel, as a window host draws it.

#include <string>

namespace rh {

struct RatingPanelModel {
  bool visible = false;
  std::string title = "Enjoying the game?";
  std::string message = "Tap a star to rate it.";
  int maxStars = 5;
  int stars = 0;  // chosen so far; 0 until the player picks one
  std::string submitLabel = "Submit";
  std::string dismissLabel = "Not now";
};

}  // namespace rh
