#include "platform/house/house.h"

#include <string>

#include "platform/engine/scene_object.h"
#include "platform/log/log.h"

namespace rh {

void House::onFirstFrame() {
  if (dropSounds.size() >= kMinDropSounds) return;
  Log::warning("House \"" + object().name() + "\": " + std::to_string(dropSounds.size()) +
               " drop sounds; at least " + std::to_string(kMinDropSounds) +
               " are needed, loose objects stay silent");
}

}  // namespace rh
