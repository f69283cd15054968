// NPCs walking their waypoints and attacking the player, and what their death does to them.

#include <string>
#include <vector>

#include "character_test_scene.h"
#include "platform/log/log.h"
#include "platform/media/animator.h"

namespace rh::character_test {
namespace {

constexpr int kBodyPartLayer = 9;

class NpcTest : public CharacterScene {
 protected:
  void SetUp() override {
    addFloor();
    rig = addPlayer({0, 1, -20});
    engine.frame(kDt);
  }
  // A path along the given floor points.
  WaypointGroup* addPath(std::initializer_list<glm::vec3> points) {
    SceneObject& group = engine.createObject("Path");
    int i = 0;
    for (const glm::vec3& p : points) {
      SceneObject& point = engine.createObject("Point" + std::to_string(i++), &group);
      point.transform().setPosition(p);
    }
    return group.addComponent<WaypointGroup>();
  }
  // Keeps the rig in npc, which npcPosition() reads, so one NPC per test is followed. A null path
  // gives an NPC that stands where it is.
  NpcAi* addWalkingNpc(glm::vec3 feet, WaypointGroup* path) {
    npc = addNpc(feet);
    NpcAi* ai = npc.root->addComponent<NpcAi>();
    ai->waypoints = path;
    ai->walkSpeed = 2;
    return ai;
  }
  glm::vec3 npcPosition() const { return npc.root->transform().position(); }
  PlayerRig rig;
  NpcRig npc;
};

TEST_F(NpcTest, ItWalksItsWaypointsInOrderFacingTheWay) {
  WaypointGroup* path = addPath({{4, 0, 0}, {4, 0, 4}, {0, 0, 4}});
  NpcAi* ai = addWalkingNpc({0, 0, 0}, path);
  ai->loopWaypoints = false;
  std::vector<size_t> visited;
  // 8 s for a 12 m path that takes 6 s at 2 m/s, so the end of the walk is seen as well.
  for (int i = 0; i < 60 * 8; ++i) {
    engine.frame(kDt);
    // Notes the index only when it changes. Without looping it ends at 3, one past the last of
    // three points.
    if (visited.empty() || visited.back() != ai->currentWaypoint()) {
      visited.push_back(ai->currentWaypoint());
    }
    if (i == 30) {  // half a second in: on the way to the first point
      // 31 frames have run by now: 31 / 60 s at 2 m/s is 1.03 m.
      EXPECT_NEAR(npcPosition().x, 1.0f, 0.05f);
      EXPECT_NEAR(npc.root->transform().forward().x, 1.0f, 1e-3f) << "facing the way it walks";
    }
  }
  EXPECT_EQ(visited, (std::vector<size_t>{0, 1, 2, 3}));
  EXPECT_NEAR(glm::distance(npcPosition(), glm::vec3(0, 0, 4)), 0.0f, 0.35f)
      << "stopped at the last point";
  EXPECT_NEAR(npc.root->transform().forward().x, -1.0f, 0.01f);
}

TEST_F(NpcTest, ALoopingPathStartsOverAtTheFirstPoint) {
  WaypointGroup* path = addPath({{3, 0, 0}, {0, 0, 0}});
  NpcAi* ai = addWalkingNpc({0, 0, 0}, path);
  int laps = 0;
  size_t last = ai->currentWaypoint();
  for (int i = 0; i < 60 * 10; ++i) {
    engine.frame(kDt);
    // A lap is counted when the index falls back to 0, so the 0 it starts with does not count.
    if (ai->currentWaypoint() == 0 && last != 0) ++laps;
    last = ai->currentWaypoint();
  }
  // 6 m a lap at 2 m/s, less the corners it cuts by the arrival distance.
  EXPECT_GE(laps, 3);
  EXPECT_LE(laps, 4);
}

TEST_F(NpcTest, WithACharacterMoverItWalksOnTheFloor) {
  WaypointGroup* path = addPath({{5, 0, 5}});
  npc = addNpc({0, 1, 5});  // the capsule's middle; its foot on the floor
  CharacterMover* mover = npc.root->addComponent<CharacterMover>();
  mover->setHeight(2);
  mover->setRadius(0.3f);
  // The body parts sit inside the capsule: on a layer it does not collide with.
  npc.body->setLayer(kBodyPartLayer);
  npc.head->setLayer(kBodyPartLayer);
  // Clears bit 9 alone, so the floor on another layer still carries the mover.
  mover->setCollisionMask(~(1u << kBodyPartLayer));
  NpcAi* ai = npc.root->addComponent<NpcAi>();
  ai->waypoints = path;
  ai->walkSpeed = 2;
  ai->loopWaypoints = false;
  engine.runFrames(60 * 4, kDt);
  EXPECT_NEAR(npcPosition().x, 5.0f, 0.35f);
  // The waypoint lies at y = 0 and the capsule's middle at 1; only the level part of the way to it
  // is walked.
  EXPECT_NEAR(npcPosition().y, 1.0f, 0.05f) << "on the floor, not through it";
  EXPECT_TRUE(mover->isGrounded());
}

TEST_F(NpcTest, BodyPartsTheMoverWouldCollideWithArePointedOut) {
  npc = addNpc({0, 1, 5});
  CharacterMover* mover = npc.root->addComponent<CharacterMover>();
  // Only the head leaves layer 0. The body stays on a layer the mask includes, so exactly one
  // warning is due.
  npc.head->setLayer(kBodyPartLayer);
  mover->setCollisionMask(~(1u << kBodyPartLayer));
  npc.root->addComponent<NpcAi>();
  ScopedLogCapture log;
  engine.frame(kDt);
  EXPECT_EQ(log->entries().size(), 1u);
  EXPECT_TRUE(log->containsSubstring("body part \"NpcBody\" is on layer 0"));
}

class NpcAttackTest : public NpcTest {
 protected:
  void SetUp() override {
    NpcTest::SetUp();
    rig.root->transform().setPosition({0, 1, 4});
    // The handler reads ai when it runs, not when it is set up, so it may be installed before ai
    // is assigned below; no frame runs in between.
    CharacterHooks::of(engine).onNpcAttack = [this](NpcAi& who) {
      EXPECT_EQ(&who, ai);
      attacks.push_back(engine.time().gameTime);
      hitPointsAtAttack.push_back(rig.player->hitPoints);
    };
    ai = addWalkingNpc({0, 0, 0}, nullptr);
    ai->attackRange = 8;
    ai->attackInterval = 1.5f;
    ai->attackDamage = 5;
  }
  NpcAi* ai = nullptr;
  std::vector<double> attacks;
  std::vector<float> hitPointsAtAttack;
};

TEST_F(NpcAttackTest, WithinRangeItAttacksAtItsInterval) {
  const double start = engine.time().gameTime;
  engine.runFrames(60 * 4, kDt);  // attacks at 0, 1.5 and 3 s
  ASSERT_EQ(attacks.size(), 3u);
  EXPECT_NEAR(attacks[1] - attacks[0], 1.5, 0.02);
  EXPECT_NEAR(attacks[2] - attacks[1], 1.5, 0.02);
  EXPECT_NEAR(attacks[0] - start, 0.0, 0.02) << "the first attack comes at once";
  EXPECT_EQ(hitPointsAtAttack, (std::vector<float>{100, 95, 90}))
      << "the hook runs before the damage";
  EXPECT_FLOAT_EQ(rig.player->hitPoints, 85.0f);
  EXPECT_EQ(ai->attackCount(), 3);
  EXPECT_TRUE(ai->isAttacking());
  EXPECT_NEAR(npc.root->transform().forward().z, 1.0f, 1e-3f) << "facing the player";
}

TEST_F(NpcAttackTest, TheAttackAnimationIsTriggeredBeforeTheHook) {
  Animator* animator = npc.root->addComponent<Animator>();
  animator->parameters.push_back({"Attack", AnimatorParameterType::Trigger});
  bool triggeredFirst = false;
  // Replaces the fixture's handler, so attacks is not filled here. The trigger is read inside the
  // hook, because only there does the order of the two show.
  CharacterHooks::of(engine).onNpcAttack = [&](NpcAi&) {
    triggeredFirst = animator->getBool("Attack");
  };
  engine.frame(kDt);
  EXPECT_TRUE(triggeredFirst);
}

TEST_F(NpcAttackTest, ItStopsWalkingToAttackAndWalksOnWhenItMayNotAttack) {
  ai->waypoints = addPath({{0, 0, -6}});
  engine.runFrames(30, kDt);
  EXPECT_NEAR(glm::distance(npcPosition(), glm::vec3(0)), 0.0f, 1e-4f) << "stood still";
  EXPECT_EQ(attacks.size(), 1u);

  ai->canAttack = false;
  // 2 s is longer than the interval, so another attack would show if one were allowed. At 2 m/s it
  // is also time for about 4 m toward z = -6.
  engine.runFrames(120, kDt);
  EXPECT_EQ(attacks.size(), 1u);
  EXPECT_FALSE(ai->isAttacking());
  EXPECT_LT(npcPosition().z, -3.0f) << "back on its path";
}

struct NoAttackCase {
  const char* name;
  glm::vec3 playerAt;
  bool wall;
  bool playerDead;
  float timeScale;
};

TEST_F(NpcAttackTest, NoAttackOutOfRangeOutOfSightOnADeadPlayerOrInAFrozenGame) {
  // 9 m is just past the range of 8; the wall at z = 2 stands between the NPC at 0 and the player
  // at 4.
  const NoAttackCase cases[] = {
      {"out of range", {0, 1, 9}, false, false, 1},
      {"behind a wall", {0, 1, 4}, true, false, 1},
      {"the player is dead", {0, 1, 4}, false, true, 1},
      {"the game is frozen", {0, 1, 4}, false, false, 0},
  };
  for (const NoAttackCase& c : cases) {
    SCOPED_TRACE(c.name);
    PlayerRig p = addPlayer(c.playerAt);
    // Set by hand because the fixture's own player, with the same tag, is still within range.
    ai->target = p.player;
    SceneObject* wall = c.wall ? &addBox("Wall", {0, 1.5f, 2}, {4, 3, 0.2f}) : nullptr;
    if (c.playerDead) p.player->die();
    engine.setTimeScale(c.timeScale);
    // Drops an attack on the fixture's player that a frame between cases may have recorded. Where
    // time runs, the 200 frames below last 3.3 s, more than two intervals, so a leftover wait
    // cannot hide an attack.
    attacks.clear();
    engine.runFrames(200, kDt);
    EXPECT_TRUE(attacks.empty());
    // Holds for the dead player too: die() leaves the hit points as they are.
    EXPECT_FLOAT_EQ(p.player->hitPoints, 100.0f);
    engine.setTimeScale(1);
    engine.destroy(*p.root);
    if (wall) engine.destroy(*wall);
    engine.frame(kDt);
  }
}

TEST_F(NpcAttackTest, ItFindsThePlayerByTag) {
  ASSERT_FALSE(ai->target);
  engine.frame(kDt);
  EXPECT_EQ(ai->target.get(), rig.player);
  EXPECT_EQ(attacks.size(), 1u);
}

TEST_F(NpcAttackTest, AKilledNpcStopsAttacksAndLiesDown) {
  engine.frame(kDt);
  ASSERT_EQ(attacks.size(), 1u);
  npc.health->applyDamage(1000);
  // Checked with no frame in between: the death itself switches the AI off and lays the NPC down.
  EXPECT_FALSE(ai->enabled());
  EXPECT_NEAR(npc.root->transform().up().y, 0.0f, 1e-3f) << "lying";
  engine.runFrames(200, kDt);
  EXPECT_EQ(attacks.size(), 1u);
}

TEST_F(NpcAttackTest, AnAttackHandlerMayRemoveThePlayer) {
  // The hook runs before the damage, so the player can vanish in the middle of an attack; the
  // target must be looked at again after the hook before it is hurt.
  CharacterHooks::of(engine).onNpcAttack = [&](NpcAi&) { engine.destroy(*rig.root); };
  engine.runFrames(5, kDt);
  EXPECT_EQ(engine.find("Player"), nullptr);
  engine.runFrames(120, kDt);  // no target left: it just stands
}

}  // namespace
}  // namespace rh::character_test
