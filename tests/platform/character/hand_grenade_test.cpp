// The hand grenade's blast: fuse in game time, damage falling off with distance, each
// character hurt once, "Damage" receivers and the game's report per struck object, loose
// bodies pushed, the thrower spared.

#include "platform/character/hand_grenade.h"

#include <algorithm>
#include <string>
#include <vector>

#include "character_test_scene.h"
#include "platform/character/damageable.h"
#include "platform/physics/rigidbody.h"

namespace rh::character_test {
namespace {

class HandGrenadeTest : public CharacterScene {
 protected:
  void SetUp() override {
    addFloor();
    CharacterHooks::of(engine).onBlastHit = [this](SceneObject& struck, float damage) {
      reports.push_back({struck.name(), damage});
    };
  }
  // The engine owns the grenade, so the returned reference is dead once the object is destroyed
  // after the blast.
  HandGrenade& grenadeAt(glm::vec3 at, float fuse = 1.0f) {
    SceneObject& o = engine.createObject("Grenade");
    o.transform().setPosition(at);
    HandGrenade* g = o.addComponent<HandGrenade>();
    g->fuseSeconds = fuse;
    g->radius = 5.0f;
    g->damage = 100.0f;
    return *g;
  }
  struct Report {
    std::string name;
    float damage;
  };
  std::vector<Report> reports;
};

TEST_F(HandGrenadeTest, TheDamageFallsOffToNothingAtTheRadius) {
  HandGrenade& g = grenadeAt({0, 0.5f, 0});
  // Linear: damage * (1 - distance / radius), so 2.5 of 5 m leaves 50 and 4.9 m leaves 2. Past the
  // radius it stays at 0 instead of going negative, and a negative distance counts as 0.
  const struct {
    float distance, damage;
  } cases[] = {{0, 100}, {2.5f, 50}, {4.9f, 2}, {5, 0}, {9, 0}, {-1, 100}};
  for (const auto& c : cases) EXPECT_NEAR(g.damageAt(c.distance), c.damage, 1e-3f) << c.distance;
}

TEST_F(HandGrenadeTest, ItGoesOffAfterItsFuseInGameTimeAndIsGone) {
  HandGrenade& g = grenadeAt({0, 0.5f, 0}, 1.0f);
  // Needed because g cannot be asked after the blast; the reference turns empty when the object is
  // gone.
  const ObjectRef ref(&g.object());
  engine.frame(kDt);
  engine.setTimeScale(0.0f);
  engine.runFrames(120, kDt);
  EXPECT_FALSE(g.hasExploded()) << "a frozen game holds the fuse";
  engine.setTimeScale(1.0f);
  // With the frame before the freeze this makes 51 frames, 0.85 s of the 1 s fuse. The 15 below
  // bring it to 66 frames, 1.1 s.
  engine.runFrames(50, kDt);
  EXPECT_FALSE(g.hasExploded());
  engine.runFrames(15, kDt);
  EXPECT_FALSE(ref.get()) << "it went off and was destroyed";
}

TEST_F(HandGrenadeTest, CharactersAreHurtOnceByTheNearestPartAndEveryObjectIsReported) {
  const NpcRig near = addNpc({2, 0, 0}, "Near");
  const NpcRig far = addNpc({8, 0, 0}, "Far");
  SceneObject& crate = addBox("Crate", {0, 0.5f, -2}, {0.5f, 0.5f, 0.5f});
  Damageable* damageable = crate.addComponent<Damageable>();
  damageable->hitPoints = 500;
  const PlayerRig rig = addPlayer({0, 1, 1});
  rig.player->hitPoints = 100;
  engine.frame(kDt);
  HandGrenade& g = grenadeAt({0, 0.8f, 0});
  const float nearBefore = near.health->hitPoints;
  const float farBefore = far.health->hitPoints;
  g.explode();
  // The body's centre (0.8 up) is 2 m from the blast, the head farther: the body counts.
  EXPECT_NEAR(nearBefore - near.health->hitPoints, g.damageAt(2.0f), 0.01f);
  EXPECT_FLOAT_EQ(far.health->hitPoints, farBefore) << "out of reach";
  // The crate's centre is 0.3 lower than the blast, so it is 2.02 m away and takes about 59.6, not
  // 60; the tolerance of 0.5 covers that.
  EXPECT_NEAR(damageable->hitPoints, 500 - g.damageAt(2.0f), 0.5f);
  EXPECT_FLOAT_EQ(rig.player->hitPoints, 100) << "the thrower is spared";
  std::vector<std::string> names;
  for (const Report& r : reports) names.push_back(r.name);
  std::sort(names.begin(), names.end());
  // Sorted, since the order of reports is not fixed here. NearBody and NearHead both appear
  // although their owner was hurt once; the player and Far do not.
  EXPECT_EQ(names, (std::vector<std::string>{"Crate", "Floor", "NearBody", "NearHead"}));
  EXPECT_EQ(g.explode(), 0) << "only once";
}

TEST_F(HandGrenadeTest, LooseBodiesArePushedAway) {
  SceneObject& ball = addBox("Ball", {2, 0.3f, 0}, {0.3f, 0.3f, 0.3f});
  ball.addComponent<Rigidbody>();
  engine.runFrames(10, kDt);
  // Read after the first frames, since the ball starts 0.15 above the floor and falls. The blast
  // is at x = 0, so away from it means a larger x.
  const glm::vec3 before = ball.transform().position();
  grenadeAt({0, 0.3f, 0}).explode();
  engine.runFrames(10, kDt);
  EXPECT_GT(ball.transform().position().x, before.x + 0.2f);
}

}  // namespace
}  // namespace rh::character_test
