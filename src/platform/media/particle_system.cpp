/*
 * Runs particles in a pool where the live ones fill the first liveCount_ entries and the rest are
 * spare. Each frame simulate ages, moves and removes particles, then onFrame works out how many to
 * emit and spawn fills the next spare entries. Playing governs only this timed emission: after
 * stop() without clearing, live particles keep moving until they expire, and emit() works at any
 * time. play and emit both call ensurePool, so a changed maxParticles takes effect there.
 */
#include "platform/media/particle_system.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.h"
#include "platform/log/log.h"

namespace rh {
namespace {
constexpr glm::vec3 kGravity{0.0f, -9.81f, 0.0f};
// Upper bound on one frame's rate emission, so a long stall does not spawn a flood.
constexpr float kMaxCatchUpSeconds = 0.25f;
}  // namespace

void ParticleSystem::describe(FieldTable<ParticleSystem>& f) {
  f.field("playOnEnable", &ParticleSystem::playOnEnable);
  f.field("looping", &ParticleSystem::looping);
  f.field("duration", &ParticleSystem::duration);
  f.field("emissionEnabled", &ParticleSystem::emissionEnabled);
  f.field("emissionRate", &ParticleSystem::emissionRate);
  f.field("lifetime", &ParticleSystem::lifetime);
  f.field("startSpeed", &ParticleSystem::startSpeed);
  f.field("startSize", &ParticleSystem::startSize);
  f.field("startColor", &ParticleSystem::startColor);
  f.field("coneAngle", &ParticleSystem::coneAngle);
  f.field("gravityModifier", &ParticleSystem::gravityModifier);
  f.field("maxParticles", &ParticleSystem::maxParticles);
}

void ParticleSystem::ensurePool() {
  int wanted = maxParticles;
  if (wanted < 0 || wanted > 1'000'000) {
    if (!warnedSize_) {
      Log::warning("ParticleSystem \"" + object().name() + "\": maxParticles " +
                   std::to_string(maxParticles) + " is outside 0..1000000");
      warnedSize_ = true;
    }
    wanted = std::clamp(wanted, 0, 1'000'000);
  }
  // emit runs this often, so an unchanged size must cost almost nothing.
  if (static_cast<int>(pool_.size()) == wanted) return;
  pool_.resize(static_cast<size_t>(wanted));
  pool_.shrink_to_fit();
  // A smaller pool drops the live particles at its end; without this, liveCount_ would reach past
  // the pool.
  liveCount_ = std::min(liveCount_, wanted);
}

void ParticleSystem::onCreated() {
  random_.seed(Random::kDefaultSeed, static_cast<uint64_t>(handleId().index));
  ensurePool();
}

void ParticleSystem::onEnabled() {
  if (playOnEnable) play();
}

void ParticleSystem::play() {
  ensurePool();
  playing_ = true;
  // Restarts the duration and forgets any owed fraction, but leaves live particles in place.
  playTime_ = 0.0f;
  emitDebt_ = 0.0f;
}

void ParticleSystem::stop(bool clearParticles) {
  playing_ = false;
  emitDebt_ = 0.0f;
  if (clearParticles) clear();
}

void ParticleSystem::clear() {
  liveCount_ = 0;
}

bool ParticleSystem::isEmitting() const {
  return playing_ && emissionEnabled && (looping || playTime_ < duration);
}

int ParticleSystem::emit(int count) {
  ensurePool();
  // Limits the count to the free entries, which spawn relies on as it does no check: with 100
  // entries and 95 live, emit(20) spawns 5. A negative count spawns none.
  const int n = std::clamp(count, 0, static_cast<int>(pool_.size()) - liveCount_);
  for (int i = 0; i < n; ++i) spawn();
  return n;
}

void ParticleSystem::spawn() {
  const Transform& t = transform();
  // A direction within the cone: uniform over the spherical cap around forward.
  const float maxAngle = glm::radians(std::clamp(coneAngle, 0.0f, 180.0f));
  // Picking the cosine evenly, not the angle, avoids crowding around forward. coneAngle is
  // measured from forward to the edge: 90 covers a half sphere, 180 a whole one.
  const float cosTheta = 1.0f - random_.value01() * (1.0f - std::cos(maxAngle));
  // Rounding could make the difference slightly negative, and its square root would be NaN.
  const float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
  const float phi = random_.value01() * glm::two_pi<float>();
  const glm::vec3 local(sinTheta * std::cos(phi), sinTheta * std::sin(phi), cosTheta);
  Particle& p = pool_[static_cast<size_t>(liveCount_++)];
  p.position = t.position();
  p.velocity = t.rotation() * local * startSpeed;
  p.color = startColor;
  p.size = startSize;
  p.age = 0.0f;
  p.lifetime = lifetime;
}

void ParticleSystem::simulate(float dt) {
  const glm::vec3 gravity = kGravity * gravityModifier;
  int i = 0;
  while (i < liveCount_) {
    Particle& p = pool_[static_cast<size_t>(i)];
    p.age += dt;
    if (p.age >= p.lifetime) {
      // The last live particle moves into the gap, so order is not kept. i stays put because the
      // moved particle has not been simulated yet this frame.
      p = pool_[static_cast<size_t>(--liveCount_)];  // keep live particles packed
      continue;
    }
    // Velocity changes first, so the position step already uses the new speed.
    p.velocity += gravity * dt;
    p.position += p.velocity * dt;
    ++i;
  }
}

void ParticleSystem::onFrame() {
  const auto dt = static_cast<float>(engine().time().frameTime);
  if (dt <= 0.0f) return;
  // Runs before emission, so new particles are first moved on the next frame, and before the
  // playing_ test, so stopped systems finish their particles.
  simulate(dt);
  if (!playing_) return;
  if (isEmitting() && emissionRate > 0.0f) {
    // Only the part of the frame inside the emission window counts.
    const float window = looping ? dt : std::clamp(duration - playTime_, 0.0f, dt);
    // A one-shot with 0.01 s left in a 0.02 s frame earns only 0.01 s of emission. At 100 per
    // second, a 2 s stall adds 25, not 200.
    emitDebt_ += emissionRate * std::min(window, kMaxCatchUpSeconds);
    // The fraction carries over: 30 per second at 60 frames per second adds 0.5 a frame, so one
    // particle appears every second frame. Particles that do not fit in the pool are not owed
    // later.
    const int whole = static_cast<int>(emitDebt_);
    emitDebt_ -= static_cast<float>(whole);
    emit(whole);
  }
  playTime_ += dt;
  // A one-shot system counts as playing until its last particle has died, not just until its
  // duration ends.
  if (!looping && playTime_ >= duration && liveCount_ == 0) playing_ = false;
}

}  // namespace rh
