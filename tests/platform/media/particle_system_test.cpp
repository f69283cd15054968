// Particle systems: bursts and the pool limit, lifetimes, rate emission on game time, one-shot
// systems, emission directions and the fixed pool.

#include "platform/media/particle_system.h"

#include <gtest/gtest.h>

#include "media_test_support.h"
#include "platform/math/mathx.h"

namespace rh::media_test {
namespace {

// Each system starts with room for 10 particles, a life of 1 s and a rate of 20 per second. Tests
// that need other values change the fields on the live system before emitting or playing.
class ParticleTest : public MediaTest {
 protected:
  // Built inactive so fields are in place before it goes live.
  ParticleSystem& makeSystem(bool playOnEnable = false) {
    SceneObject& o = inactiveObject("Sparks");
    auto* p = o.addComponent<ParticleSystem>();
    p->playOnEnable = playOnEnable;
    p->maxParticles = 10;
    p->lifetime = 1.0f;
    p->emissionRate = 20.0f;
    o.setActive(true);
    return *p;
  }
};

TEST_F(ParticleTest, EmitIsCappedByThePool) {
  ParticleSystem& p = makeSystem();
  EXPECT_EQ(p.emit(4), 4);
  // Four of the ten places are taken, so only 6 of the 10 requested fit. A full pool or a negative
  // count adds nothing and returns 0.
  EXPECT_EQ(p.emit(10), 6);
  EXPECT_EQ(p.emit(1), 0);
  EXPECT_EQ(p.particleCount(), 10);
  EXPECT_EQ(p.emit(-3), 0);
  EXPECT_FALSE(p.isPlaying()) << "bursts do not start the system";
  EXPECT_TRUE(p.isAlive());
  p.clear();
  EXPECT_EQ(p.particleCount(), 0);
}

TEST_F(ParticleTest, ParticlesDieAtTheEndOfTheirLifetimeInGameTime) {
  ParticleSystem& p = makeSystem();
  p.emit(5);
  advance(0.95);
  EXPECT_EQ(p.particleCount(), 5);
  EXPECT_NEAR(p.particles()[0].age, 0.95f, 1e-4f);
  engine.setTimeScale(0.0f);
  // Three real seconds at time scale 0 add no age. The 0.1 s that follows takes the particles from
  // 0.95 to 1.05 s, past their 1 s life.
  advance(3.0);
  EXPECT_EQ(p.particleCount(), 5) << "frozen while the game is paused";
  engine.setTimeScale(1.0f);
  advance(0.1);
  EXPECT_EQ(p.particleCount(), 0);
  EXPECT_FALSE(p.isAlive());
}

TEST_F(ParticleTest, PlayingEmitsAtTheRateUntilStopped) {
  ParticleSystem& p = makeSystem();
  // The larger pool and long life keep the cap and deaths out of the count, which then shows
  // emission alone.
  p.maxParticles = 1000;
  p.lifetime = 100.0f;
  p.play();
  advance(1.0);
  // At 20 per second, each 0.01 s frame adds 0.2 of a particle. Rounding in that sum may leave the
  // twentieth just short after one second, so 19 also passes.
  EXPECT_GE(p.particleCount(), 19);
  EXPECT_LE(p.particleCount(), 20);
  engine.setTimeScale(0.0f);
  advance(1.0);
  EXPECT_LE(p.particleCount(), 20) << "no emission at time scale 0";
  engine.setTimeScale(1.0f);
  // Turning emission off differs from stop: the system still counts as playing, but adds nothing.
  p.emissionEnabled = false;
  advance(1.0);
  EXPECT_LE(p.particleCount(), 20);
  EXPECT_TRUE(p.isPlaying());
  EXPECT_FALSE(p.isEmitting());
  p.emissionEnabled = true;
  p.stop();
  const int left = p.particleCount();
  advance(1.0);
  EXPECT_EQ(p.particleCount(), left) << "stopped: live particles stay, none are added";
  EXPECT_FALSE(p.isPlaying());
  EXPECT_TRUE(p.isAlive());
}

TEST_F(ParticleTest, OneShotSystemEndsAfterItsDurationAndLastParticle) {
  ParticleSystem& p = makeSystem();
  p.looping = false;
  p.duration = 0.5f;
  p.lifetime = 0.3f;
  p.play();
  // At 0.45 s the 0.5 s duration is still running, and at 0.55 s it is over. A particle born just
  // before the end lives 0.3 s more, to about 0.8 s, so all are gone by 0.9 s.
  advance(0.45);
  EXPECT_TRUE(p.isEmitting());
  advance(0.1);
  EXPECT_FALSE(p.isEmitting());
  EXPECT_TRUE(p.isPlaying()) << "its particles are still alive";
  EXPECT_GT(p.particleCount(), 0);
  advance(0.35);
  EXPECT_EQ(p.particleCount(), 0);
  EXPECT_FALSE(p.isPlaying());
  EXPECT_EQ(p.particles().size(), 0u);
}

TEST_F(ParticleTest, PlayOnEnableStartsTheSystem) {
  ParticleSystem& p = makeSystem(true);
  EXPECT_TRUE(p.isPlaying());
  advance(0.2);
  EXPECT_GT(p.particleCount(), 0);
}

TEST_F(ParticleTest, ParticlesLeaveTheEmitterInItsConeAtStartSpeed) {
  ParticleSystem& p = makeSystem();
  p.transform().setPosition(glm::vec3(1, 2, 3));
  p.transform().setEulerAngles(glm::vec3(0, 90, 0));  // forward is +X
  p.coneAngle = 20.0f;
  p.startSpeed = 4.0f;
  p.startColor = glm::vec4(1, 0.5f, 0, 1);
  // A fixed seed makes the random directions the same on each run.
  p.setSeed(7);
  ASSERT_EQ(p.emit(10), 10);
  for (const Particle& q : p.particles()) {
    // No frame has run since emit, so the particles are still exactly at the emitter.
    EXPECT_EQ(q.position, glm::vec3(1, 2, 3));
    EXPECT_NEAR(glm::length(q.velocity), 4.0f, 1e-4f);
    const float angle =
        glm::degrees(std::acos(glm::dot(glm::normalize(q.velocity), glm::vec3(1, 0, 0))));
    EXPECT_LE(angle, 20.0f + 1e-3f);
    EXPECT_EQ(q.color, p.startColor);
  }
  // They move with their velocity (and gravity when asked).
  p.clear();
  // With no cone the particle flies straight along +X, so 0.1 s at speed 4 moves it by 0.4.
  // Gravity over the same time gives -9.81 * 0.1 = -0.981 in y.
  p.coneAngle = 0.0f;
  p.gravityModifier = 1.0f;
  p.emit(1);
  engine.frame(0.1);
  const Particle& q = p.particles()[0];
  EXPECT_NEAR(q.position.x, 1.0f + 0.4f, 1e-4f);
  EXPECT_NEAR(q.velocity.y, -0.981f, 1e-4f);
}

TEST_F(ParticleTest, ThePoolIsNotReallocatedWhileParticlesComeAndGo) {
  ParticleSystem& p = makeSystem();
  p.maxParticles = 50;
  p.lifetime = 0.2f;
  p.emissionRate = 500.0f;
  p.play();
  // The address is taken once particles exist. At 500 per second with a 0.2 s life, about 100
  // would be alive without the limit, so the 50 places stay in demand throughout the 200 frames.
  advance(0.05);
  const Particle* data = p.particles().data();
  for (int i = 0; i < 200; ++i) {
    engine.frame(0.01);
    ASSERT_EQ(p.particles().data(), data) << "frame " << i;
    ASSERT_LE(p.particleCount(), 50);
  }
  EXPECT_EQ(p.particleCount(), 50) << "the pool stays full under a high rate";
}

TEST_F(ParticleTest, BadPoolSizeWarnsAndIsClamped) {
  ParticleSystem& p = makeSystem();
  p.maxParticles = -5;
  // A negative size leaves no room at all, so the request adds nothing.
  EXPECT_EQ(p.emit(3), 0);
  EXPECT_TRUE(log->containsSubstring("maxParticles -5 is outside"));
}

}  // namespace
}  // namespace rh::media_test
