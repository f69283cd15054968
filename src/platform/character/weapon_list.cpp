/*
 * Keeps a set of weapons with one out at a time, and handles switching, melee strikes and grenade
 * throws. A weapon's number is its index in `weapons`, where slots may be empty, while `carried`
 * lists numbers in the order used by the number keys and the wheel. Changes of weapon go through
 * selectWeapon(), which keeps current_, the active objects and the hook in step. Each frame an
 * expired strike is ended first, and then the controls are read.
 */
#include "platform/character/weapon_list.h"

#include <algorithm>
#include <string>

#include "platform/character/character_hooks.h"
#include "platform/character/player_character.h"
#include "platform/character/weapon.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/input/virtual_input.h"
#include "platform/log/log.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/image.h"

namespace rh {
namespace {

// Number keys in the order of the key row: 1 picks the first carried weapon, 0 the tenth.
constexpr KeyCode kNumberKeys[] = {
    KeyCode::Alpha1, KeyCode::Alpha2, KeyCode::Alpha3, KeyCode::Alpha4, KeyCode::Alpha5,
    KeyCode::Alpha6, KeyCode::Alpha7, KeyCode::Alpha8, KeyCode::Alpha9, KeyCode::Alpha0};

// A grenade leaves a little ahead of the eye, so that it does not start inside the player.
constexpr float kThrowOffset = 0.6f;
constexpr float kThrowLift = 3.0f;  // metres per second upwards on top of the throw

}  // namespace

void WeaponList::describe(FieldTable<WeaponList>& f) {
  f.field("weapons", &WeaponList::weapons);
  f.field("firstWeapon", &WeaponList::firstWeapon);
  f.field("zoomOverlay", &WeaponList::zoomOverlay);
  f.field("carried", &WeaponList::carried);
  f.field("meleeWeapon", &WeaponList::meleeWeapon);
  f.field("meleeSeconds", &WeaponList::meleeSeconds);
  f.field("grenades", &WeaponList::grenades);
  f.field("grenadeTemplate", &WeaponList::grenadeTemplate);
  f.field("throwSpeed", &WeaponList::throwSpeed);
  f.field("grenadeInterval", &WeaponList::grenadeInterval);
}

// False for numbers outside the list and for empty slots alike, so callers can pass a number
// without checking it first.
bool WeaponList::hasWeapon(int number) const {
  return number >= 0 && static_cast<size_t>(number) < weapons.size() &&
         weapons[static_cast<size_t>(number)];
}

Weapon* WeaponList::current() const {
  return hasWeapon(current_) ? weapons[static_cast<size_t>(current_)].get() : nullptr;
}

void WeaponList::selectWeapon(int number) {
  if (!hasWeapon(number)) {
    // An invalid number leaves the present weapon out.
    Log::warning("WeaponList \"" + object().name() + "\": no weapon number " +
                 std::to_string(number) + " to select");
    return;
  }
  // Set before the objects are switched, so code that runs during the switch already sees the new
  // current weapon.
  current_ = number;
  // Hide the others first, so that two weapons are never out together.
  for (size_t i = 0; i < weapons.size(); ++i) {
    Weapon* w = weapons[i].get();
    if (!w) continue;
    // Hidden weapons get their link to the list too, before they first come out.
    w->list_ = this;
    if (static_cast<int>(i) != number) w->object().setActive(false);
  }
  weapons[static_cast<size_t>(number)]->object().setActive(true);
  // Called after the switch is complete. It also runs when the selected weapon was already out, so
  // callers that don't want that compare with current_ first.
  if (auto& hook = CharacterHooks::of(engine()).onWeaponChanged) hook(*this, number);
}

void WeaponList::setFirstWeapon(int number) {
  firstWeapon = number;
  // Before the first frame the number is only stored, and onFirstFrame() makes the selection;
  // later the switch happens at once.
  if (started_) selectWeapon(number);
}

void WeaponList::onFirstFrame() {
  started_ = true;
  for (size_t i = 0; i < weapons.size(); ++i) {
    const Weapon* w = weapons[i].get();
    // A mismatch is only reported. Selection goes by position in the list, not by weaponNumber.
    if (w && w->weaponNumber != static_cast<int>(i)) {
      Log::warning("WeaponList \"" + object().name() + "\": weapon \"" + w->object().name() +
                   "\" has number " + std::to_string(w->weaponNumber) + " but sits at " +
                   std::to_string(i));
    }
  }
  if (hasWeapon(firstWeapon)) {
    selectWeapon(firstWeapon);
    return;
  }
  // A player should never start empty-handed: fall back to the lowest weapon there is.
  for (size_t i = 0; i < weapons.size(); ++i) {
    if (weapons[i]) {
      Log::warning("WeaponList \"" + object().name() + "\": first weapon " +
                   std::to_string(firstWeapon) + " is not in the list; using " + std::to_string(i));
      selectWeapon(static_cast<int>(i));
      return;
    }
  }
  // Reached when there are slots but all are empty; a list without slots stays silent.
  if (!weapons.empty()) Log::warning("WeaponList \"" + object().name() + "\" has no weapons");
}

}  // namespace rh

namespace rh {

PlayerCharacter* WeaponList::carrier() const {
  return object().getComponentInParent<PlayerCharacter>();
}

int WeaponList::neighbourWeapon(int step) const {
  const std::vector<int>& order = carried;
  // Only weapons the list holds take part, so a stale number in `carried` is stepped over.
  const int n = static_cast<int>(order.size());
  const auto at = std::find(order.begin(), order.end(), current_);
  // When the current weapon is not carried, the start is chosen so that the first step lands on an
  // end: from -1 forwards to the first entry, from 0 backwards to the last.
  int index = at == order.end() ? (step > 0 ? -1 : 0) : static_cast<int>(at - order.begin());
  for (int tried = 0; tried < n; ++tried) {
    // The double modulo keeps the index in range for negative steps too: with three entries, 2 + 1
    // wraps to 0 and 0 - 1 wraps to 2. An empty order never gets here, so there is no division by
    // zero.
    index = ((index + step) % n + n) % n;
    if (hasWeapon(order[static_cast<size_t>(index)])) return order[static_cast<size_t>(index)];
  }
  // Nothing usable is carried, so the caller gets the current number back and does not switch.
  return current_;
}

void WeaponList::onFrame() {
  // Before the controls, so that a key pressed on the frame a strike ends acts on the weapon that
  // has come back.
  endStrikeIfDue();
  readControls();
}

void WeaponList::endStrikeIfDue() {
  // The deadline is in game time, so a frozen game holds the strike where it is.
  if (!striking_ || engine().time().gameTime < strikeEndsAt_) return;
  striking_ = false;
  if (hasWeapon(strikeReturn_) && strikeReturn_ != current_) selectWeapon(strikeReturn_);
}

void WeaponList::readControls() {
  const PlayerCharacter* player = carrier();
  // Waits for onFirstFrame(), so that no key can switch weapons before the first one is chosen.
  if (!player || player->isDead() || !started_ || engine().timeScale() <= 0.0f) return;
  const VirtualInput& input = VirtualInput::of(engine());
  if (input.getButtonDown("ThrowGrenade")) throwGrenade();
  if (input.getButtonDown("Melee")) meleeStrike();
  if (striking_) return;  // the strike brings the weapon back itself

  // Later inputs override earlier ones: the wheel beats a number key, and the next-weapon button
  // beats both. -1 means no request.
  int wanted = -1;
  const std::vector<int>& order = carried;
  for (size_t i = 0; i < std::size(kNumberKeys) && i < order.size(); ++i) {
    if (input.getKeyDown(kNumberKeys[i])) wanted = order[i];
  }
  const float wheel = input.getAxis("Mouse ScrollWheel");
  // Turning the wheel down moves forwards through the carried order, turning it up moves back.
  if (wheel != 0.0f) wanted = neighbourWeapon(wheel < 0.0f ? 1 : -1);
  if (input.getButtonDown("NextWeapon")) wanted = neighbourWeapon(1);
  if (wanted >= 0 && wanted != current_ && hasWeapon(wanted)) selectWeapon(wanted);
}

bool WeaponList::meleeStrike() {
  if (striking_ || !hasWeapon(meleeWeapon)) return false;
  const int back = current_;
  if (back != meleeWeapon) selectWeapon(meleeWeapon);
  // Looked up again, because the hook called by selectWeapon() may have changed the selection.
  Weapon* blade = current();
  if (!blade) return false;
  // The result is ignored: the blade stays out for the full strike even if it could not fire.
  blade->fire();
  if (back == meleeWeapon) return true;  // the melee weapon was out already: a plain swing
  striking_ = true;
  strikeReturn_ = back;
  // A negative duration counts as zero, which ends the strike on the next onFrame().
  strikeEndsAt_ = engine().time().gameTime + std::max(0.0f, meleeSeconds);
  return true;
}

bool WeaponList::throwGrenade() {
  const SceneObject* original = grenadeTemplate.get();
  const PlayerCharacter* player = carrier();
  const SceneObject* eye = player ? player->cameraObject.get() : nullptr;
  const double now = engine().time().gameTime;
  // A refused throw uses up no grenade and does not restart the interval.
  if (grenades <= 0 || !original || !eye || now < nextGrenadeAt_) return false;
  const Transform& look = eye->transform();
  const glm::vec3 forward = look.forward();
  SceneObject& grenade =
      engine().instantiate(*original, look.position() + forward * kThrowOffset, look.rotation());
  if (Rigidbody* body = grenade.getComponent<Rigidbody>()) {
    // With a level view and a throwSpeed of 12, the grenade leaves at 12 forwards and 3 upwards.
    // Without a Rigidbody it is still placed and counted, but gets no speed.
    body->setVelocity(forward * throwSpeed + glm::vec3(0.0f, kThrowLift, 0.0f));
  }
  --grenades;
  nextGrenadeAt_ = now + std::max(0.0f, grenadeInterval);
  // The hook receives the number left after this throw.
  if (auto& hook = CharacterHooks::of(engine()).onGrenadeThrown) hook(*this, grenades);
  return true;
}

}  // namespace rh
