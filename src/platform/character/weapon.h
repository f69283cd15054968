#pragma once
// A hitscan weapon: rate of fire, a magazine with reserve ammunition and timed reloads, and a
// fire ray from the look camera. Hits damage characters through their body parts, send the
// "Damage" message up from the struck object, and are then reported to the game.
//
// The weapon reads "Fire1" (held for automatic weapons, pressed otherwise) and "Reload" while
// it is the current weapon of its list and the player is alive; the game may also call fire()
// itself. All timing is in game time: nothing fires or reloads while the game is frozen.

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/handle.h"
#include "platform/media/audio_clip.h"
#include "platform/physics/physics_types.h"

namespace rh {

class Engine;
class PlayerCharacter;
class WeaponList;

// What the last shot did, for the feedback that follows it (flash, tracer, impact, hit marker).
struct ShotRecord {
  int serial = 0;  // the weapon's shot count when it was fired
  glm::vec3 from{0.0f};
  glm::vec3 to{0.0f};  // the hit point, or the end of the range
  glm::vec3 normal{0.0f, 1.0f, 0.0f};
  bool hit = false;
  bool character = false;  // a living character took it
  bool headShot = false;
  ObjectRef struck;
};

class Weapon : public Component {
 public:
  int weaponNumber = 0;
  std::string displayName;
  float damage = 10;
  float range = 100;
  float fireRate = 5;  // shots per second
  int magazineSize = 10;
  int ammoInMagazine = 10;
  int reserveAmmo = 100;
  float reloadTime = 1.5f;  // seconds of game time
  bool automatic = false;
  float headShotMultiplier = 2;
  ObjectRef cameraObject;         // rays start here; unset: the weapon's own transform
  uint32_t hitMask = 0xFFFFFFFF;  // layers its rays can hit
  std::shared_ptr<AudioClip> fireSound;
  float recoilKick = 1.0f;                // degrees the view kicks up per shot
  glm::vec3 muzzle{0.0f, 0.015f, 0.45f};  // where the barrel ends, in the weapon's own space

  // Forward of the camera object (of the weapon itself without one).
  glm::vec3 lookDirection() const;
  // Live, the game running, its player (if any) alive, not reloading, a round in the magazine
  // and the last shot long enough ago for the rate of fire.
  bool canFire() const;
  // One shot: a ray of `range` along lookDirection from the camera. False when no shot was
  // fired; an empty magazine then starts a reload if there is reserve ammunition.
  bool fire();
  // Starts a reload unless one is running, the magazine is full or the reserve is empty.
  void reload();
  bool isReloading() const { return reloading_; }
  int shotsFired() const { return shotsFired_; }
  // The hit of the last shot that struck something (valid until the end of that frame).
  const RaycastHit& lastHit() const { return lastHit_; }
  const ShotRecord& lastShot() const { return lastShot_; }
  // Whether this weapon fires cartridges (not a blade): from a magazine that can run out.
  bool isFirearm() const { return magazineSize < kBladeMagazine; }
  // How far the reload is, 0 to 1; 0 when not reloading.
  float reloadProgress() const;
  // Blades are written with a magazine this large: they never run dry.
  static constexpr int kBladeMagazine = 999;

  // The player's current weapon: through the object tagged "Player", else the first player.
  static Weapon* currentPlayerWeapon(Engine& engine);

  void onCreated() override;
  void onFirstFrame() override;
  void onFrame() override;
  void onDisabled() override;

  static void describe(FieldTable<Weapon>& f) {
    f.field("weaponNumber", &Weapon::weaponNumber);
    f.field("displayName", &Weapon::displayName);
    f.field("damage", &Weapon::damage);
    f.field("range", &Weapon::range);
    f.field("fireRate", &Weapon::fireRate);
    f.field("magazineSize", &Weapon::magazineSize);
    f.field("ammoInMagazine", &Weapon::ammoInMagazine);
    f.field("reserveAmmo", &Weapon::reserveAmmo);
    f.field("reloadTime", &Weapon::reloadTime);
    f.field("automatic", &Weapon::automatic);
    f.field("headShotMultiplier", &Weapon::headShotMultiplier);
    f.field("cameraObject", &Weapon::cameraObject);
    f.field("hitMask", &Weapon::hitMask);
    f.field("fireSound", &Weapon::fireSound);
    f.field("recoilKick", &Weapon::recoilKick);
    f.field("muzzle", &Weapon::muzzle);
  }

 private:
  friend class WeaponList;

  bool reloadDue() const;
  void finishReloadIfDue();
  void castShot();
  void applyHit(const RaycastHit& hit);
  void playFireSound();
  // The list this weapon is in, and the player who carries it (either may be missing).
  WeaponList* list() const;
  PlayerCharacter* carrier() const;
  // The character holding the weapon, whose own colliders its rays pass through.
  const SceneObject* holder() const;

  Ref<WeaponList> list_;  // set by the list
  bool reloading_ = false;
  double reloadDoneAt_ = 0.0;
  double nextShotAt_ = 0.0;
  int shotsFired_ = 0;
  RaycastHit lastHit_;
  ShotRecord lastShot_;
  std::vector<RaycastHit> hits_;
};

}  // namespace rh
