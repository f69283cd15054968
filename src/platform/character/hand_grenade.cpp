/*
 * Carries a grenade from its first frame to its blast. onFirstFrame() sets a deadline in game
 * time, onFrame() waits for it, and explode() does the rest in one call: effect and sound,
 * gathering what is in reach, pushing bodies, dealing damage, then destroying the grenade. The
 * gathered lists hold handles and not plain pointers, because damage may destroy objects that are
 * still waiting in them.
 */
#include "platform/character/hand_grenade.h"

#include <algorithm>
#include <vector>

#include "platform/character/character_health.h"
#include "platform/character/character_hooks.h"
#include "platform/character/player_character.h"
#include "platform/engine/engine.h"
#include "platform/media/audio_source.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

namespace rh {
namespace {

struct Reached {
  ObjectRef object;
  Ref<CharacterHealth> health;  // the character it belongs to, if any
  float distance = 0.0f;
};

}  // namespace

// Falls off linearly to zero at the radius: damage 100 and radius 5 give 60 at distance 2. The
// first test also keeps a zero radius out of the division.
float HandGrenade::damageAt(float distance) const {
  if (radius <= 0.0f || distance >= radius) return 0.0f;
  return damage * (1.0f - std::max(distance, 0.0f) / radius);
}

void HandGrenade::onFirstFrame() {
  // A negative fuse counts as zero.
  goesOffAt_ = engine().time().gameTime + std::max(0.0f, fuseSeconds);
}

void HandGrenade::onFrame() {
  if (!exploded_ && engine().time().gameTime >= goesOffAt_) explode();
}

int HandGrenade::explode() {
  // The blast happens once, whether the fuse or a direct call sets it off; later calls return 0.
  if (exploded_) return 0;
  exploded_ = true;
  Engine& e = engine();
  const glm::vec3 centre = transform().position();
  if (const SceneObject* fx = effect.get()) e.instantiate(*fx, centre, glm::quat(1, 0, 0, 0));
  if (sound) AudioSource::playClipAtPoint(e, sound, centre);

  // Everything is gathered before anything is damaged: a breaking prop changes the world.
  std::vector<Collider*> colliders;
  e.findComponents(colliders);
  std::vector<Reached> reached;
  std::vector<Ref<Rigidbody>> pushed;
  for (Collider* c : colliders) {
    if (!c->isActiveAndEnabled() || c->isTrigger()) continue;
    SceneObject& owner = c->object();
    // The grenade itself and everything on or below a player are left out of both push and damage.
    if (&owner == &object() || owner.getComponentInParent<PlayerCharacter>()) continue;
    // Measured to the collider's centre, not its surface, so a wide wall can be out of reach
    // though its face is near.
    const float distance = glm::length(owner.transform().transformPoint(c->center()) - centre);
    if (distance >= radius) continue;
    if (Rigidbody* body = c->attachedRigidbody(); body && !body->isKinematic()) {
      // A body with several colliders is listed once, or it would get the impulse once per
      // collider.
      if (std::none_of(pushed.begin(), pushed.end(),
                       [&](const Ref<Rigidbody>& r) { return r.get() == body; })) {
        pushed.emplace_back(body);
      }
    }
    reached.push_back({ObjectRef(&owner), owner.getComponentInParent<CharacterHealth>(), distance});
  }
  for (const Ref<Rigidbody>& ref : pushed) {
    Rigidbody* body = ref.get();
    if (!body || !body->isActiveAndEnabled()) continue;
    glm::vec3 away = body->transform().position() - centre;
    const float distance = glm::length(away);
    // A body right at the centre has no direction to divide out, so it goes straight up.
    away = distance > 1e-4f ? away / distance : glm::vec3(0, 1, 0);
    away.y += 0.4f;  // blasts throw things up as well as out
    // The body's own position may lie beyond the radius even when its collider's centre does not;
    // the cap then makes the push zero instead of a pull.
    const float share = 1.0f - std::min(distance / radius, 1.0f);
    body->addForce(glm::normalize(away) * force * share, ForceMode::Impulse);
  }

  // A character is hurt once, by its nearest part.
  std::vector<Ref<CharacterHealth>> hurt;
  // Nearest first, so the first entry met for a character is its closest part. With damage 100 and
  // radius 5, a head at 1 and a leg at 2 cost 80 in total.
  std::sort(reached.begin(), reached.end(),
            [](const Reached& a, const Reached& b) { return a.distance < b.distance; });
  CharacterHooks& hooks = CharacterHooks::of(engine());
  int count = 0;
  for (const Reached& r : reached) {
    SceneObject* struck = r.object.get();
    const float amount = damageAt(r.distance);
    if (!struck || struck->isDestroyed() || amount <= 0.0f) continue;
    if (CharacterHealth* health = r.health.get()) {
      const bool first = std::none_of(hurt.begin(), hurt.end(), [&](const Ref<CharacterHealth>& h) {
        return h.get() == health;
      });
      if (first) {
        hurt.emplace_back(health);
        if (!health->isDead()) health->applyDamage(amount);
      }
    }
    // Unlike the character damage above, the message and the hook also run for a character's
    // further parts.
    struck->sendMessageUpwards("Damage", amount, Receiver::NotRequired);
    if (hooks.onBlastHit) hooks.onBlastHit(*struck, amount);
    ++count;
  }
  e.destroy(object());
  return count;
}

}  // namespace rh
