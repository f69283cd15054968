#pragma once
// A CPU particle emitter: particles leave the object's position in a cone around its forward
// axis, fly under optional gravity and die at the end of their lifetime. They live in a pool
// sized to maxParticles and simulated in world space on game time (so they freeze at time scale
// 0); a renderer draws particles() as camera-facing billboards.
//
// Playing: play() starts emitting at emissionRate per second (for `duration` seconds unless
// looping); stop() ends emission and lets live particles run out. isPlaying() holds from play()
// until stop(), or for a one-shot system until its duration is over and its last particle died.
// emit(n) puts out n particles at once, playing or not.

#include <cstdint>
#include <glm/glm.hpp>
#include <span>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/math/random.h"

namespace rh {

struct Particle {
  glm::vec3 position{0.0f};
  glm::vec3 velocity{0.0f};
  glm::vec4 color{1.0f};
  float size = 1.0f;
  float age = 0.0f;       // seconds
  float lifetime = 1.0f;  // seconds
};

class ParticleSystem : public Component {
 public:
  bool playOnEnable = true;
  bool looping = true;
  float duration = 5.0f;  // seconds of emission per play when not looping
  bool emissionEnabled = true;
  float emissionRate = 10.0f;  // particles per second while playing
  float lifetime = 5.0f;
  float startSpeed = 5.0f;
  float startSize = 1.0f;
  glm::vec4 startColor{1.0f};
  float coneAngle = 25.0f;       // degrees either side of forward; 0 emits straight ahead
  float gravityModifier = 0.0f;  // times (0, -9.81, 0)
  int maxParticles = 1000;

  void play();
  void stop(bool clearParticles = false);
  void clear();         // removes every live particle
  int emit(int count);  // how many were emitted (the pool may be full)
  bool isPlaying() const { return playing_; }
  bool isEmitting() const;
  bool isAlive() const { return playing_ || liveCount_ > 0; }
  int particleCount() const { return liveCount_; }
  std::span<const Particle> particles() const {
    return {pool_.data(), static_cast<size_t>(liveCount_)};
  }
  // Reseeds the emission directions (tests and replays).
  void setSeed(uint64_t seed) { random_.seed(seed); }

  void onCreated() override;
  void onEnabled() override;
  void onFrame() override;

  static void describe(FieldTable<ParticleSystem>& f);

 private:
  void ensurePool();
  void spawn();
  void simulate(float dt);

  std::vector<Particle> pool_;
  int liveCount_ = 0;
  bool playing_ = false;
  float playTime_ = 0.0f;
  float emitDebt_ = 0.0f;  // fractional particles carried between frames
  bool warnedSize_ = false;
  Random random_;
};

}  // namespace rh
