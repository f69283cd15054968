/*
 * Swaps an intact lamp for a prepared broken one. The first frame registers the prop, hides the
 * broken lamp and sets the pitch of its sound; Crushing hides the intact parts, shows the broken
 * lamp and reports the break to the HUD and the level.
 */
#include "world/desk_lamp.h"

#include "platform/engine/scene_object.h"
#include "platform/math/random.h"
#include "platform/media/audio_source.h"
#include "platform/media/clip_player.h"
#include "world/prop_parts.h"
#include "world/prop_reports.h"

namespace game {
namespace {

constexpr float kPitchLow = 0.7f;
constexpr float kPitchHigh = 1.1f;

}  // namespace

DeskLamp::DeskLamp() {
  defineOperation("Crushing", &DeskLamp::Crushing);
}

void DeskLamp::describe(rh::FieldTable<DeskLamp>& f) {
  f.field("brokenObj", &DeskLamp::brokenObj);
  f.field("hidingObjs", &DeskLamp::hidingObjs);
  f.field("itemid", &DeskLamp::itemid);
}

void DeskLamp::onFirstFrame() {
  registerTaskProp(itemid);
  if (brokenObj) brokenObj->setActive(false);
  // The broken lamp makes the sound; the intact one only says whether there is to be one.
  if (object().getComponent<rh::AudioSource>() && brokenObj) {
    if (auto* sound = brokenObj->getComponent<rh::AudioSource>()) {
      // A pitch drawn from 0.7 to 1.1 keeps several lamps from sounding the same.
      sound->setPitch(rh::Random::global().rangeFloatInclusive(kPitchLow, kPitchHigh));
    }
  }
}

void DeskLamp::Crushing() {
  for (const rh::ObjectRef& o : hidingObjs) {
    if (o) o->setActive(false);
  }
  disableLookAndCollision(object());
  if (brokenObj) {
    // Switched on before its animation is played, because the clip player sits on this object,
    // inactive until now.
    brokenObj->setActive(true);
    if (auto* animation = brokenObj->getComponent<rh::ClipPlayer>()) animation->play();
  }
  reportBreakToHud(itemid);
  reportBreakToLevel();
}

}  // namespace game
