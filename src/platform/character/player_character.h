#pragma once
// The player: hit points, invulnerability, damage and death, the pick-up button and the zoom
// (aim) view. It lives on the player's root object with a CharacterMover, a Walker and a
// WeaponList; the game's start object carries the tag "Player" so that NPCs find it.

#include <glm/glm.hpp>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/handle.h"
#include "platform/physics/physics_types.h"

namespace rh {

class Camera;
class Image;
class Walker;
class WeaponList;

class PlayerCharacter : public Component {
 public:
  float hitPoints = 100;
  float maxHitPoints = 100;
  bool invulnerable = false;
  Ref<WeaponList> weapons;  // the player's weapon list
  ObjectRef cameraObject;   // the look camera (child object, pitched by the walker)
  ObjectRef pickButton;     // switched on while the reticle rests on a usable object
  float useDistance = 2.5f;
  uint32_t useMask = kAllLayers;  // layers the pick-up ray sees
  float zoomFieldOfView = 30;     // the main camera's view angle while aiming

  // Ignored while invulnerable or dead. A hit that leaves fewer than 3 hit points sets them to
  // 3 and calls CharacterHooks::onPlayerBelowThree (no hook: the player dies); at 0 or less
  // (a handler may lower them) the player dies.
  void applyDamage(float amount);
  // The same, from an attacker at `from` (the HUD points its damage indicator there).
  void applyDamage(float amount, const glm::vec3& from);
  // Hits that counted so far, and the last one's time (game time) and source.
  int damageCount() const { return damageCount_; }
  double lastDamageTime() const { return lastDamageTime_; }
  bool lastDamageHasSource() const { return lastDamageHasSource_; }
  const glm::vec3& lastDamageSource() const { return lastDamageSource_; }
  // Once: the player is dead, the walker's input goes off, CharacterHooks::onPlayerDied.
  void die();
  bool isDead() const { return dead_; }
  Walker* walker() const;
  bool isZoomed() const { return zoomed_; }

  void onFirstFrame() override;
  void onFrame() override;
  void onDisabled() override;

  static void describe(FieldTable<PlayerCharacter>& f);

 private:
  void updatePickButton();
  bool lookingAtUsable();
  void updateZoom();
  void setZoomed(bool zoomed);
  WeaponList* zoomList() const;

  bool dead_ = false;
  bool zoomed_ = false;
  int damageCount_ = 0;
  double lastDamageTime_ = 0.0;
  bool lastDamageHasSource_ = false;
  glm::vec3 lastDamageSource_{0.0f};
  Ref<Camera> zoomCamera_;  // the camera narrowed while zoomed
  Ref<Image> zoomOverlay_;  // the overlay shown while zoomed
  float savedFieldOfView_ = 60;
  std::vector<RaycastHit> useHits_;
};

}  // namespace rh
