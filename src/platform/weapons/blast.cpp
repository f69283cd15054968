/*
 * Sets off an explosion in a fixed order: effect and sound, a sweep over the colliders, the
 * pushes, and the damage last. The sweep only records bodies and receivers, as handles, because
 * damage can run other objects' code, including another explosion. Several colliders can lead to
 * one body or one receiver, so both lists are kept free of duplicates.
 */
#include "platform/weapons/blast.h"

#include <algorithm>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/log/log.h"
#include "platform/media/audio_clip.h"
#include "platform/media/audio_source.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

namespace rh {

void Blast::describe(FieldTable<Blast>& f) {
  f.field("radius", &Blast::radius);
  f.field("damage", &Blast::damage);
  f.field("force", &Blast::force);
  f.field("upwards", &Blast::upwards);
  f.field("effect", &Blast::effect);
  f.field("sound", &Blast::sound);
}

// With radius 6 and damage 300, a distance of 2 gives 300 * (1 - 2/6) = 200. A radius of zero or
// less does no damage, and also never reaches the division.
float blastDamageAt(const Blast& blast, float distance) {
  if (blast.radius <= 0.0f || distance >= blast.radius) return 0.0f;
  return blast.damage * (1.0f - std::max(distance, 0.0f) / blast.radius);
}

namespace {

bool answersDamage(const SceneObject& o) {
  for (const auto& c : o.components()) {
    if (!c->isDestroyed() && c->hasOperation("Damage")) return true;
  }
  return false;
}

// The nearest object at or above `o` that answers "Damage", or null.
SceneObject* receiverOf(SceneObject& o) {
  for (SceneObject* at = &o; at; at = at->parent()) {
    if (answersDamage(*at)) return at;
  }
  return nullptr;
}

// One receiver with the distance of its closest collider, which sets its damage.
struct Struck {
  ObjectRef receiver;
  float distance = 0.0f;
};

}  // namespace

int explode(Engine& engine, const glm::vec3& centre, const Blast& blast,
            const SceneObject* source) {
  if (SceneObject* effect = blast.effect.get()) {
    engine.instantiate(*effect, centre, glm::quat(1, 0, 0, 0));
  }
  if (blast.sound) AudioSource::playClipAtPoint(engine, blast.sound, centre);

  // Gather first: damage can destroy objects and set off further explosions.
  std::vector<Collider*> colliders;
  engine.findComponents(colliders);
  std::vector<Struck> struck;
  std::vector<Ref<Rigidbody>> pushed;
  for (Collider* c : colliders) {
    if (!c->isActiveAndEnabled() || c->isTrigger()) continue;
    SceneObject& owner = c->object();
    // Measured to the collider's centre in world space, not to its nearest surface.
    const float distance = glm::length(owner.transform().transformPoint(c->center()) - centre);
    if (distance >= blast.radius) continue;
    // Bodies are noted before the source is ruled out below, so the source's own body can still be
    // pushed.
    if (Rigidbody* body = c->attachedRigidbody(); body && !body->isKinematic()) {
      if (std::none_of(pushed.begin(), pushed.end(),
                       [&](const Ref<Rigidbody>& r) { return r.get() == body; })) {
        pushed.emplace_back(body);
      }
    }
    SceneObject* receiver = receiverOf(owner);
    if (!receiver || receiver == source) continue;
    auto same = std::find_if(struck.begin(), struck.end(),
                             [&](const Struck& s) { return s.receiver.get() == receiver; });
    if (same == struck.end()) {
      struck.push_back({receiver, distance});
    } else {
      same->distance = std::min(same->distance, distance);
    }
  }
  for (const Ref<Rigidbody>& ref : pushed) {
    Rigidbody* body = ref.get();
    if (!body || !body->isActiveAndEnabled()) continue;
    const glm::vec3 at = body->transform().position();
    glm::vec3 away = at - centre;
    const float distance = glm::length(away);
    // A body right at the centre has no direction to be pushed in, so it goes straight up instead
    // of dividing by nearly zero.
    away = distance > 1e-4f ? away / distance : glm::vec3(0, 1, 0);
    away.y += blast.upwards;
    // Clamped because the body's origin can lie outside the radius while its collider's centre is
    // inside; the push is then zero. With radius 6 and force 25, a body 3 away gets an impulse of
    // 12.5.
    const float share = 1.0f - std::min(distance / blast.radius, 1.0f);
    body->addForce(glm::normalize(away) * blast.force * share, ForceMode::Impulse);
  }
  int damaged = 0;
  for (const Struck& s : struck) {
    SceneObject* receiver = s.receiver.get();
    const float amount = blastDamageAt(blast, s.distance);
    // An earlier message in this loop may already have destroyed this receiver.
    if (!receiver || receiver->isDestroyed() || amount <= 0.0f) continue;
    receiver->sendMessageUpwards("Damage", amount, Receiver::NotRequired);
    ++damaged;
  }
  return damaged;
}

}  // namespace rh
