/*
 * Tints a row of star images by a count. starCount() and show() walk the direct children in order
 * and pass over those without an Image, so other children can sit among the stars without using up
 * a place.
 */
#include "ui/star_rating.h"

#include <algorithm>
#include <string>

#include "platform/engine/scene_object.h"
#include "platform/log/log.h"
#include "platform/ui/image.h"

namespace game {

void StarRating::describe(rh::FieldTable<StarRating>& f) {
  f.field("earnedColour", &StarRating::earnedColour);
  f.field("missingColour", &StarRating::missingColour);
}

int StarRating::starCount() const {
  int n = 0;
  for (const rh::Transform* child : transform().children()) {
    if (child->object().getComponent<rh::Image>()) ++n;
  }
  return n;
}

void StarRating::show(int count) {
  const int stars = starCount();
  // With three stars, 5 becomes 3 and -1 becomes 0.
  count = std::clamp(count, 0, stars);
  int i = 0;
  for (const rh::Transform* child : transform().children()) {
    rh::Image* image = child->object().getComponent<rh::Image>();
    if (!image) continue;
    image->colour = i++ < count ? earnedColour : missingColour;
  }
  // The colours above are written on every call; an unchanged count skips just the log line.
  if (count == shown_) return;
  shown_ = count;
  rh::Log::info("Stars on " + object().path() + ": " + std::to_string(count) + " of " +
                std::to_string(stars));
}

}  // namespace game
