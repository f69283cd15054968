/*
 * Schedules the object's destruction at creation, treating a negative delay as zero.
 */
#include "world/destroy_after.h"

#include <algorithm>

#include "platform/engine/engine.h"

namespace game {

void DestroyAfter::onCreated() {
  engine().destroy(object(), static_cast<double>(std::max(0.0f, seconds)));
}

}  // namespace game
