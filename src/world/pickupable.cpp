/*
 * The first frame finds the house and starts a sequence that holds warmUp true for the warm-up
 * time. Each contact then checks that flag, the house and the length of its sound list before
 * playing a random clip, so a failed check means silence.
 */
#include "world/pickupable.h"

#include <string>

#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/log/log.h"
#include "platform/math/random.h"
#include "platform/media/audio_source.h"
#include "platform/physics/collider.h"

namespace game {

void Pickupable::describe(rh::FieldTable<Pickupable>& f) {
  f.field("bh", &Pickupable::bh);
  f.field("warmUp", &Pickupable::warmUp);
}

void Pickupable::onFirstFrame() {
  // This only logs; the component carries on with its setup.
  if (auto* collider = object().getComponent<rh::Collider>(); collider && collider->isTrigger()) {
    rh::Log::info("This instance won't make sound because it's a trigger collider");
  }
  bh = engine().findComponent<rh::House>();
  if (!bh) rh::Log::info("Hearth house class not found for Pickupable class!");
  startSequence(warmUpSequence());
}

rh::Sequence Pickupable::warmUpSequence() {
  // The flag is public and registered as a field, so it is set here whatever value it had before.
  warmUp = true;
  co_await rh::wait(kWarmUpSeconds);
  warmUp = false;
}

void Pickupable::onContactBegin(const rh::Contact&) {
  if (warmUp) return;
  rh::House* house = bh.get();
  if (!house) return;
  // Kept signed so that an empty list gives last = -3 instead of wrapping round to a huge unsigned
  // number.
  const int count = static_cast<int>(house->dropSounds.size());
  // Indices 0 to count - 3: the last two entries are never chosen. A shorter list leaves
  // nothing to choose from, so the object stays silent rather than reading past the list.
  const int last = count - 1 - kReservedDropSounds;
  // Five sounds give last = 2, so indices 0 to 2 can play; two sounds give -1 and silence. The
  // warning is logged once per object, since contacts can come many times.
  if (last < 0) {
    if (!warnedShortList_) {
      warnedShortList_ = true;
      rh::Log::warning("Pickupable \"" + object().name() + "\": the house has " +
                       std::to_string(count) + " drop sounds, at least " +
                       std::to_string(kReservedDropSounds + 1) + " are needed; no impact sound");
    }
    return;
  }
  const int pick = rh::Random::global().rangeIntInclusive(0, last);
  rh::AudioSource::playClipAtPoint(engine(), house->dropSounds[static_cast<size_t>(pick)],
                                   transform().position());
}

}  // namespace game
