/*
 * Compares what the selector and the health text hold now with the values kept from earlier frames
 * and logs the differences; without a selector nothing is checked, health included.
 */
#include "player/range_report.h"

#include <cstdlib>

#include "platform/engine/scene_object.h"
#include "platform/log/log.h"
#include "platform/math/text.h"

namespace game {

void RangeReport::onFrame() {
  rh::WeaponSelector* s = selector.get();
  if (!s) return;
  if (const rh::SceneObject* w = s->current(); w && w->activeSelf() && w->name() != weapon_) {
    weapon_ = w->name();
    rh::Log::info("Range: weapon " + weapon_);
  }
  // The text as the selector will show it this frame.
  const std::string ammo = s->ammunitionText();
  if (ammo != ammo_) {
    ammo_ = ammo;
    if (!ammo_.empty()) rh::Log::info("Range: ammo " + ammo_);
  }
  if (s->grenade != grenades_) {
    grenades_ = s->grenade;
    rh::Log::info("Range: grenades " + rh::formatInt(grenades_));
  }
  if (const rh::Text* t = healthText.get(); t && t->text != health_) {
    health_ = t->text;
    const float shown = std::strtof(health_.c_str(), nullptr);
    if (shown < lowestHealth_) rh::Log::info("Range: health " + health_);
    // Updated on a rise too, so after 94 and a recovery to 100, a fall to 97 is logged again.
    lowestHealth_ = shown;
  }
}

}  // namespace game
