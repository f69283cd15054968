/*
 * Runs the firing cycle of a weapon: onFrame() completes a due reload and reads the buttons, and
 * fire() spends a round, casts the ray, applies the hit and passes the result to the shot effects.
 * Reloads and the rate of fire are kept as game-time deadlines that are compared when needed, not
 * as running timers. The record in lastShot_ is filled by castShot(), completed by applyHit() and
 * read afterwards by ShotEffects.
 */
#include "platform/character/weapon.h"

#include <algorithm>
#include <string>

#include "platform/character/character_health.h"
#include "platform/character/character_hooks.h"
#include "platform/character/character_raycast.h"
#include "platform/character/player_character.h"
#include "platform/character/shot_effects.h"
#include "platform/character/weapon_list.h"
#include "platform/engine/engine.h"
#include "platform/input/virtual_input.h"
#include "platform/log/log.h"
#include "platform/media/audio_source.h"
#include "platform/physics/character_mover.h"
#include "platform/physics/physics_world.h"

namespace rh {
namespace {

// Frame deltas do not add up exactly; a shot due within this is not held back a frame.
constexpr double kTimeEpsilon = 1e-6;

// The function-local static builds the name on first use and reuses it for later hits.
Name damageMessage() {
  static const Name name("Damage");
  return name;
}

}  // namespace

void Weapon::onCreated() {
  // hits_ is working space lent to the ray query on each shot, kept as a member so that its
  // storage can be reused.
  hits_.reserve(16);
}

void Weapon::onFirstFrame() {
  // Values that make no sense are named once, when the weapon first comes out.
  if (!(fireRate > 0.0f)) {
    // The negated comparison also catches NaN, which a test for <= 0 would let through.
    Log::warning("Weapon \"" + object().name() + "\": fireRate " + std::to_string(fireRate) +
                 " is not positive; it fires as fast as it is asked to");
  }
  if (magazineSize <= 0) {
    Log::warning("Weapon \"" + object().name() + "\": magazineSize " +
                 std::to_string(magazineSize) + " holds nothing; it cannot fire");
  }
}

// Rounds move only when a reload finishes, so a cancelled one costs no ammunition, but it has to
// be started afresh.
void Weapon::onDisabled() {
  // Putting the weapon away cancels a reload in progress.
  reloading_ = false;
}

void Weapon::onFrame() {
  // Ahead of the checks below, so a due reload completes even if the weapon is not current or its
  // carrier is dead.
  finishReloadIfDue();
  const WeaponList* l = list();
  // A weapon without a list ignores the buttons, though fire() can still be called on it directly.
  if (!l || l->current() != this) return;
  if (const PlayerCharacter* p = carrier(); p && p->isDead()) return;
  if (engine().timeScale() <= 0.0f) return;
  const VirtualInput& input = VirtualInput::of(engine());
  if (input.getButtonDown("Reload")) reload();
  if (automatic ? input.getButton("Fire1") : input.getButtonDown("Fire1")) fire();
}

glm::vec3 Weapon::lookDirection() const {
  const SceneObject* eye = cameraObject.get();
  return eye ? eye->transform().forward() : transform().forward();
}

bool Weapon::reloadDue() const {
  return reloading_ && engine().time().gameTime + kTimeEpsilon >= reloadDoneAt_;
}

void Weapon::finishReloadIfDue() {
  if (!reloadDue()) return;
  reloading_ = false;
  // Takes what the magazine lacks, limited by the reserve: 3 of 10 rounds with 5 in reserve moves
  // 5, leaving 8 and 0. An overfull magazine or a negative reserve moves nothing.
  const int moved = std::min(std::max(magazineSize - ammoInMagazine, 0), std::max(reserveAmmo, 0));
  ammoInMagazine += moved;
  reserveAmmo -= moved;
}

bool Weapon::canFire() const {
  if (!isActiveAndEnabled() || engine().timeScale() <= 0.0f) return false;
  if (const PlayerCharacter* p = carrier(); p && p->isDead()) return false;
  int rounds = ammoInMagazine;
  if (reloading_) {
    if (!reloadDue()) return false;
    // This method is const and cannot finish a due reload, so it counts the rounds
    // finishReloadIfDue() would move. The two formulas must stay alike, or canFire() and fire()
    // would disagree.
    rounds += std::min(std::max(magazineSize - rounds, 0), std::max(reserveAmmo, 0));
  }
  return rounds > 0 && engine().time().gameTime + kTimeEpsilon >= nextShotAt_;
}

bool Weapon::fire() {
  finishReloadIfDue();
  if (!canFire()) {
    // Also reached while a reload is running or the reserve is empty; reload() turns those cases
    // away itself.
    if (isActiveAndEnabled() && ammoInMagazine <= 0) reload();
    return false;
  }
  // Ammunition, deadline and count are settled before the ray is cast, because applyHit() runs
  // hooks and messages that may look at this weapon.
  --ammoInMagazine;
  // Five shots per second gives a 0.2 second wait. It is measured from now, not from the previous
  // deadline, so a late frame is not made up for with extra shots.
  nextShotAt_ = engine().time().gameTime + (fireRate > 0.0f ? 1.0 / fireRate : 0.0);
  ++shotsFired_;
  playFireSound();
  castShot();
  // The carrier's shot effects (flash, tracer, impact, view kick), if it has any.
  if (ShotEffects* effects = object().getComponentInParent<ShotEffects>()) effects->onShot(*this);
  return true;
}

void Weapon::reload() {
  if (reloading_ || !isActiveAndEnabled()) return;
  if (ammoInMagazine >= magazineSize || reserveAmmo <= 0) return;
  reloading_ = true;
  // A negative reload time counts as zero; the rounds still move at the next finishReloadIfDue().
  reloadDoneAt_ = engine().time().gameTime + std::max(0.0f, reloadTime);
}

void Weapon::playFireSound() {
  AudioSource* source = object().getComponent<AudioSource>();
  if (!source || !source->isActiveAndEnabled()) return;
  const std::shared_ptr<AudioClip>& clip = fireSound ? fireSound : source->clip;
  if (clip) source->playOneShot(clip);
}

void Weapon::castShot() {
  const SceneObject* eye = cameraObject.get();
  const glm::vec3 origin = eye ? eye->transform().position() : transform().position();
  PhysicsWorld& world = PhysicsWorld::of(engine());
  world.syncTransforms();  // characters walked this frame are hit where they are now
  RaycastHit hit;
  const glm::vec3 direction = lookDirection();
  // The record is first written as a miss ending at full range, so the early return below leaves
  // it complete. lastHit_ is not touched by a miss.
  lastShot_ = ShotRecord{};
  lastShot_.serial = shotsFired_;
  lastShot_.from = origin;
  lastShot_.to = origin + direction * range;
  if (!nearestHitIgnoring(world, Ray{origin, direction}, range, hitMask, holder(), hits_, hit)) {
    return;
  }
  lastHit_ = hit;
  lastShot_.hit = true;
  lastShot_.to = hit.point;
  lastShot_.normal = hit.normal;
  lastShot_.struck = hit.object;
  // Comes last, because it adds to lastShot_ and its hook may read lastHit().
  applyHit(hit);
}

float Weapon::reloadProgress() const {
  if (!reloading_ || reloadTime <= 0.0f) return 0.0f;
  const double left = reloadDoneAt_ - engine().time().gameTime;
  // With a 1.5 second reload and 0.5 left this gives about 0.67. The clamp covers a deadline that
  // has passed but has not been handled yet.
  return std::clamp(1.0f - static_cast<float>(left / reloadTime), 0.0f, 1.0f);
}

void Weapon::applyHit(const RaycastHit& hit) {
  SceneObject* struck = hit.object.get();
  if (!struck) return;
  CharacterHooks& hooks = CharacterHooks::of(engine());
  if (const BodyPart* part = struck->getComponentInParent<BodyPart>()) {
    CharacterHealth* health = part->ownerHealth();
    // Shooting a body that is already down scores nothing.
    if (health && !health->isDead()) {
      lastShot_.character = true;
      lastShot_.headShot = part->isHead;
      // With damage 10, a part multiplier of 1.5 and a head shot multiplier of 2, a head takes 30.
      float amount = damage * part->damageMultiplier;
      if (part->isHead) {
        amount *= headShotMultiplier;
        // Reported before the damage, so that the game has counted the head shot by the time
        // this very shot's death report arrives.
        if (carrier() && hooks.onHeadShot) hooks.onHeadShot(*health);
      }
      health->applyDamage(amount, part->isHead);
    }
  } else if (CharacterHealth* health = struck->getComponentInParent<CharacterHealth>()) {
    // Read before the damage is applied, so that a killing shot still counts as hitting a living
    // character.
    lastShot_.character = !health->isDead();
    health->applyDamage(damage);
  }
  // Carries the plain damage without part or head multipliers, and is sent for dead bodies and
  // scenery too.
  struck->sendMessageUpwards(damageMessage(), MessageArg(damage), Receiver::NotRequired);
  if (hooks.onWeaponHit) hooks.onWeaponHit(*this, hit);
}

WeaponList* Weapon::list() const {
  // list_ is set once the list has selected a weapon; until then the parents are searched.
  if (WeaponList* l = list_.get()) return l;
  return object().getComponentInParent<WeaponList>();
}

PlayerCharacter* Weapon::carrier() const {
  if (const WeaponList* l = list()) {
    // Starts from the list's object, so the player is found even if the weapon itself hangs
    // elsewhere in the scene.
    if (PlayerCharacter* p = l->object().getComponentInParent<PlayerCharacter>()) return p;
  }
  return object().getComponentInParent<PlayerCharacter>();
}

const SceneObject* Weapon::holder() const {
  if (const PlayerCharacter* p = carrier()) return &p->object();
  if (const CharacterMover* m = object().getComponentInParent<CharacterMover>()) {
    return &m->object();
  }
  const WeaponList* l = list();
  return l ? &l->object() : nullptr;
}

Weapon* Weapon::currentPlayerWeapon(Engine& engine) {
  PlayerCharacter* player = nullptr;
  if (const SceneObject* o = engine.findWithTag("Player"))
    player = o->getComponent<PlayerCharacter>();
  // Also covers a tagged object that has no PlayerCharacter on it.
  if (!player) player = engine.findComponent<PlayerCharacter>();
  if (!player) return nullptr;
  const WeaponList* l = player->weapons.get();
  if (!l) l = player->object().getComponent<WeaponList>();
  return l ? l->current() : nullptr;
}

}  // namespace rh
