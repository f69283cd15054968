/*
 * Keeps the player's hit points, death, pick-up button and aim view. Damage comes in from outside
 * through applyDamage, which may hand over to a game hook or to die; the button and the zoom are
 * worked out anew each frame. Death and disabling both leave the zoom through setZoomed, which
 * puts back the overlay and view angle it changed on the way in. The dead flag ties the parts
 * together: once set, it stops further damage, hides the button and keeps the zoom off.
 */
#include "platform/character/player_character.h"

#include <cmath>
#include <string>

#include "platform/character/character_hooks.h"
#include "platform/character/character_raycast.h"
#include "platform/character/usable.h"
#include "platform/character/walker.h"
#include "platform/character/weapon_list.h"
#include "platform/engine/engine.h"
#include "platform/input/virtual_input.h"
#include "platform/log/log.h"
#include "platform/media/camera.h"
#include "platform/physics/physics_world.h"
#include "platform/ui/image.h"

namespace rh {
namespace {

// Damage never takes the player below this on its own; the game decides what happens there.
constexpr float kLastHitPoints = 3.0f;

}  // namespace

void PlayerCharacter::describe(FieldTable<PlayerCharacter>& f) {
  f.field("hitPoints", &PlayerCharacter::hitPoints);
  f.field("maxHitPoints", &PlayerCharacter::maxHitPoints);
  f.field("invulnerable", &PlayerCharacter::invulnerable);
  f.field("weapons", &PlayerCharacter::weapons);
  f.field("cameraObject", &PlayerCharacter::cameraObject);
  f.field("pickButton", &PlayerCharacter::pickButton);
  f.field("useDistance", &PlayerCharacter::useDistance);
  f.field("useMask", &PlayerCharacter::useMask);
  f.field("zoomFieldOfView", &PlayerCharacter::zoomFieldOfView);
}

Walker* PlayerCharacter::walker() const {
  return object().getComponent<Walker>();
}

void PlayerCharacter::applyDamage(float amount) {
  // NaN has to be caught here: it would pass the `amount <= 0` test below and turn the hit points
  // into NaN.
  if (!std::isfinite(amount)) {
    Log::error("PlayerCharacter \"" + object().name() + "\": damage must be a finite number");
    return;
  }
  if (invulnerable || dead_ || amount <= 0.0f) return;
  // Count and time are written before the hook runs, so a handler already sees this hit in them.
  ++damageCount_;
  lastDamageTime_ = engine().time().gameTime;
  lastDamageHasSource_ = false;
  hitPoints -= amount;
  // With 100 hit points, a hit of 97 leaves exactly 3 and calls no hook; a hit of 98 leaves 2,
  // which is raised to 3 and calls it.
  if (hitPoints < kLastHitPoints) {
    hitPoints = kLastHitPoints;
    if (auto& hook = CharacterHooks::of(engine()).onPlayerBelowThree) {
      hook(*this);
    } else {
      die();
    }
  }
  if (!dead_ && hitPoints <= 0.0f) die();
}

void PlayerCharacter::applyDamage(float amount, const glm::vec3& from) {
  // The count tells whether the hit was taken: an ignored one leaves it unchanged, and the earlier
  // source then stands.
  const int before = damageCount_;
  const bool wasDead = dead_;
  applyDamage(amount);
  if (damageCount_ != before && !wasDead) {
    lastDamageHasSource_ = true;
    lastDamageSource_ = from;
  }
}

void PlayerCharacter::die() {
  if (dead_) return;
  // Set first, so that a handler calling die() again returns at once. The hook comes last and
  // finds input, zoom and button already off.
  dead_ = true;
  if (Walker* w = walker()) w->inputEnabled = false;
  setZoomed(false);
  if (SceneObject* button = pickButton.get()) button->setActive(false);
  if (auto& hook = CharacterHooks::of(engine()).onPlayerDied) hook(*this);
}

void PlayerCharacter::onFirstFrame() {
  useHits_.reserve(16);
  // The scope is only up while aiming.
  if (WeaponList* list = zoomList()) {
    if (Image* overlay = list->zoomOverlay.get()) overlay->object().setActive(false);
  }
}

void PlayerCharacter::onFrame() {
  updatePickButton();
  updateZoom();
}

void PlayerCharacter::onDisabled() {
  // No further frame would end the zoom, so the camera would keep its narrow angle.
  setZoomed(false);
}

void PlayerCharacter::updatePickButton() {
  SceneObject* button = pickButton.get();
  if (!button) return;
  button->setActive(!dead_ && lookingAtUsable());
}

bool PlayerCharacter::lookingAtUsable() {
  const SceneObject* eye = cameraObject.get();
  if (!eye) return false;
  const Transform& t = eye->transform();
  RaycastHit hit;
  if (!nearestHitIgnoring(PhysicsWorld::of(engine()), Ray{t.position(), t.forward()}, useDistance,
                          useMask, &object(), useHits_, hit)) {
    return false;
  }
  const SceneObject* struck = hit.object.get();
  // The collider may sit on a child of the usable object, so the parents are searched too.
  return struck && struck->getComponentInParent<Usable>() != nullptr;
}

WeaponList* PlayerCharacter::zoomList() const {
  // A hook that is set has the last word, even when it returns no list.
  if (auto& hook = CharacterHooks::of(engine()).zoomWeaponList) return hook();
  return weapons.get();
}

void PlayerCharacter::updateZoom() {
  const bool aiming = !dead_ && VirtualInput::of(engine()).getButton("Aim");
  if (aiming != zoomed_) setZoomed(aiming);
}

void PlayerCharacter::setZoomed(bool zoomed) {
  // Without this, zooming in twice would save the narrowed angle: 60 is saved and 30 set, then 30
  // would be saved and the original lost.
  if (zoomed == zoomed_) return;
  zoomed_ = zoomed;
  if (zoomed) {
    // The overlay and camera are remembered, so that zooming out restores exactly these even
    // if the game points the zoom elsewhere meanwhile.
    WeaponList* list = zoomList();
    Image* overlay = list ? list->zoomOverlay.get() : nullptr;
    zoomOverlay_ = overlay;
    if (overlay) overlay->object().setActive(true);
    Camera* camera = Camera::main(engine());
    if (!camera && cameraObject) camera = cameraObject->getComponent<Camera>();
    zoomCamera_ = camera;
    if (camera) {
      savedFieldOfView_ = camera->fieldOfView;
      camera->fieldOfView = zoomFieldOfView;
    }
    return;
  }
  if (Image* overlay = zoomOverlay_.get()) overlay->object().setActive(false);
  zoomOverlay_ = nullptr;
  // The camera may have been destroyed during the zoom; the Ref then gives null and nothing is
  // restored.
  if (Camera* camera = zoomCamera_.get()) camera->fieldOfView = savedFieldOfView_;
  zoomCamera_ = nullptr;
}

}  // namespace rh
