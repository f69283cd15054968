// The doors of the campaign house as the shipped scene places them: each one shuts its doorway
// while closed and, once open, lies flat against the wall beside it, where nothing else stands,
// so that its leaf cuts no route a player or the bots walk. The bots' walk probe (their view of
// the house) passes closed doors that may be opened, stops at the locked back door until its
// key has been picked up, and sees the doorways clear once the doors are open.

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/headless_host.h"
#include "bots/route_planner.h"
#include "bots/walk_probe.h"
#include "game/game_registry.h"
#include "level/level.h"
#include "level/levels_controller.h"
#include "platform/character/character_raycast.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/house/house.h"
#include "platform/log/log.h"
#include "platform/media/clip_player.h"
#include "platform/physics/character_mover.h"
#include "platform/physics/physics_world.h"
#include "platform/store/key_value_store.h"
#include "world/door.h"

namespace game {
namespace {

constexpr double kFrame = 1.0 / 60;
constexpr int kSwingFrames = 60;    // a door's clip is 0.6 s
constexpr float kWallHalf = 0.2f;   // interior doorways go through two room walls
constexpr float kBeyond = 0.9f;     // the points either side of a doorway, from its middle
constexpr float kWaistHigh = 1.0f;  // where a ray through a doorway meets a closed leaf

struct DoorCase {
  const char* name;
  glm::vec2 doorway;  // the middle of the doorway (x, z)
  glm::vec2 across;   // the doorway's direction through the wall
  float wallHalf;     // half the wall's thickness
};

// Every door of the house: front and back door in the outer walls, four between the rooms.
constexpr DoorCase kDoors[] = {
    {"FrontDoor", {-6.0f, -7.9f}, {0.0f, 1.0f}, 0.1f},
    {"BackDoor", {7.9f, -6.0f}, {1.0f, 0.0f}, 0.1f},
    {"BedroomDoor", {-2.0f, 0.0f}, {0.0f, 1.0f}, kWallHalf},
    {"StudyDoor", {2.0f, 0.0f}, {0.0f, 1.0f}, kWallHalf},
    {"KitchenDoor", {0.0f, -2.0f}, {1.0f, 0.0f}, kWallHalf},
    {"StudySideDoor", {0.0f, 2.0f}, {1.0f, 0.0f}, kWallHalf},
};

glm::vec3 ground(const glm::vec2& p) {
  return {p.x, 0.0f, p.y};
}

class HouseDoorsScene : public ::testing::Test {
 protected:
  void SetUp() override {
    rh::registerGameComponents();
    ASSERT_TRUE(rh::loadBuildList(engine));
    load(0);
  }

  // The campaign scene, about to play `level`.
  void load(int level) {
    engine.store().setInt("FirstCutScene", 1);
    engine.store().setInt("CurrentLevel", level);
    ASSERT_TRUE(engine.loadSceneNow("Gameplay"));
    engine.runFrames(3, kFrame);
    engine.setTimeScale(1);  // the start dialog froze the game; the doors need time to swing
    player = engine.find("Player");
    ASSERT_NE(player, nullptr);
    const auto* mover = player->getComponent<rh::CharacterMover>();
    ASSERT_NE(mover, nullptr);
    shape.radius = mover->radius();
    shape.height = mover->height();
    shape.stepOffset = mover->stepOffset();
    shape.blockingLayers = mover->collisionMask();
  }

  Door& door(const DoorCase& c) {
    rh::SceneObject* o = engine.find(std::string("HouseFixtures/") + c.name);
    EXPECT_NE(o, nullptr) << c.name;
    Door* d = o ? o->getComponent<Door>() : nullptr;
    if (!d) throw std::runtime_error(std::string("no door ") + c.name);
    return *d;
  }

  static rh::Transform& leafOf(Door& d) {
    rh::Transform* leaf = d.transform().find("Leaf");
    if (!leaf) throw std::runtime_error("a door without its leaf");
    return *leaf;
  }

  // Swings the door as a tap does, and waits for the clip to end.
  void swing(Door& d, bool open) {
    d.object().getComponent<rh::ClipPlayer>()->play(open ? "DoorOpen" : "DoorClose");
    d.opened = open;
    engine.runFrames(kSwingFrames, kFrame);
    rh::PhysicsWorld::of(engine).syncTransforms();
  }

  // What a ray from `from` towards `to` meets first (the player's own colliders seen through).
  const rh::SceneObject* firstHit(const glm::vec3& from, const glm::vec3& to) {
    rh::RaycastHit hit;
    const glm::vec3 d = to - from;
    if (!rh::nearestHitIgnoring(rh::PhysicsWorld::of(engine), rh::Ray{from, glm::normalize(d)},
                                glm::length(d), rh::kAllLayers, player, scratch, hit)) {
      return nullptr;
    }
    return hit.object.get();
  }

  bool botCanWalk(const glm::vec3& from, const glm::vec3& to) {
    rh::PhysicsWorld& world = rh::PhysicsWorld::of(engine);
    world.syncTransforms();
    WalkProbe probe(world, *player, shape, scratch);
    return probe.canWalk(from, to);
  }

  // Where a door's leaf lies when open: its middle and the way its width runs.
  struct Strip {
    glm::vec3 centre{0.0f};
    glm::vec3 along{0.0f};
  };

  // The first thing inside the strip (rays along the leaf's width at its two faces, from its
  // foot to its top), or null.
  const rh::SceneObject* firstInStrip(const Strip& strip, const glm::vec3& across) {
    for (float h : {0.1f, 0.5f, 0.9f, 1.3f, 1.7f, 2.1f}) {
      for (float depth : {-0.03f, 0.03f}) {
        const glm::vec3 from = strip.centre - strip.along * 0.6f + across * depth +
                               glm::vec3(0.0f, h - strip.centre.y, 0.0f);
        if (const rh::SceneObject* in = firstHit(from, from + strip.along * 1.2f)) return in;
      }
    }
    return nullptr;
  }

  static bool inSubtree(const rh::SceneObject* o, const rh::SceneObject& root) {
    return o && rh::isInSubtree(*o, root);
  }

  rh::ScopedLogCapture log;
  rh::Engine engine;
  rh::SceneObject* player = nullptr;
  WalkerShape shape;
  std::vector<rh::RaycastHit> scratch;
};

TEST_F(HouseDoorsScene, EachDoorShutsItsDoorwayAndOpensFlatAgainstAClearStretchOfWall) {
  for (const DoorCase& c : kDoors) {
    SCOPED_TRACE(c.name);
    Door& d = door(c);
    ASSERT_FALSE(d.opened);
    const glm::vec2 a2 = c.doorway - c.across * kBeyond;
    const glm::vec2 b2 = c.doorway + c.across * kBeyond;
    const glm::vec3 up(0.0f, kWaistHigh, 0.0f);
    EXPECT_TRUE(inSubtree(firstHit(ground(a2) + up, ground(b2) + up), d.object()))
        << "closed, the leaf is the first thing in the doorway";

    swing(d, true);
    rh::Transform& leaf = leafOf(d);
    const glm::vec3 centre = leaf.position();
    const glm::vec3 along = leaf.right();  // the leaf's width
    const glm::vec3 across(c.across.x, 0.0f, c.across.y);
    // Flat against the wall: the leaf's width runs along the wall, just off the wall's face,
    // and beside the doorway rather than in it.
    EXPECT_LT(std::fabs(glm::dot(along, across)), 0.1f);
    const float offWall = std::fabs(glm::dot(centre - ground(c.doorway), across)) - c.wallHalf;
    EXPECT_GT(offWall, 0.0f);
    EXPECT_LT(offWall, 0.2f);
    const glm::vec3 sideways =
        centre - ground(c.doorway) - across * glm::dot(centre - ground(c.doorway), across);
    EXPECT_GT(glm::length(glm::vec2(sideways.x, sideways.z)), 1.1f)
        << "the leaf is beside the doorway";
    for (float h : {0.3f, 1.0f, 1.9f}) {
      const glm::vec3 lift(0.0f, h, 0.0f);
      EXPECT_EQ(firstHit(ground(a2) + lift, ground(b2) + lift), nullptr)
          << "open, the doorway is clear at " << h << " m";
    }
    EXPECT_TRUE(botCanWalk(ground(a2), ground(b2)));
    EXPECT_TRUE(botCanWalk(ground(b2), ground(a2)));

    // Where the open leaf lies there is nothing else: no furniture, switch or wall.
    swing(d, false);
    const rh::SceneObject* in = firstInStrip({centre, along}, across);
    EXPECT_EQ(in, nullptr) << (in ? in->name() : "") << " stands where the leaf lies open";
  }
}

TEST_F(HouseDoorsScene, NoPropOrCharacterOfAnyLevelStandsWhereAnOpenDoorLies) {
  std::vector<Strip> strips;
  for (const DoorCase& c : kDoors) {
    Door& d = door(c);
    swing(d, true);
    strips.push_back({leafOf(d).position(), leafOf(d).right()});
  }
  const size_t levels = LevelsController::instence ? LevelsController::instence->levels.size() : 0;
  ASSERT_GT(levels, 0u);
  for (size_t n = 0; n < levels; ++n) {
    SCOPED_TRACE("level " + std::to_string(n + 1));
    load(static_cast<int>(n));  // the doors closed again, this level's objects on
    const Level* level = LevelsController::instence->levels[n]->getComponent<Level>();
    ASSERT_NE(level, nullptr);
    for (const Level::Wave& w : level->levelsWave) {
      if (rh::SceneObject* wave = w.waveParent.get()) wave->setActive(true);
    }
    rh::PhysicsWorld::of(engine).syncTransforms();
    for (size_t i = 0; i < strips.size(); ++i) {
      const glm::vec3 across(kDoors[i].across.x, 0.0f, kDoors[i].across.y);
      const rh::SceneObject* in = firstInStrip(strips[i], across);
      EXPECT_EQ(in, nullptr) << (in ? in->name() : "") << " stands where " << kDoors[i].name
                             << " lies open";
    }
  }
}

TEST_F(HouseDoorsScene, TheBotsSeeClosedDoorsAsWaysAndTheLockedBackDoorAsAWallUntilItsKey) {
  rh::House* house = rh::House::find(engine);
  ASSERT_NE(house, nullptr);
  ASSERT_TRUE(house->isLocked(rh::DoorType::Back));
  for (const DoorCase& c : kDoors) {
    SCOPED_TRACE(c.name);
    const bool locked = std::string(c.name) == "BackDoor";
    EXPECT_EQ(
        botCanWalk(ground(c.doorway - c.across * kBeyond), ground(c.doorway + c.across * kBeyond)),
        !locked);
  }
  // The player walks over the key.
  rh::SceneObject* key = engine.find("HouseFixtures/BackDoorKey");
  ASSERT_NE(key, nullptr);
  const glm::vec3 at = key->transform().position();
  player->transform().setPosition({at.x, 0.0f, at.z});
  engine.runFrames(10, kFrame);
  ASSERT_FALSE(house->isLocked(rh::DoorType::Back));
  const DoorCase& back = kDoors[1];
  EXPECT_TRUE(botCanWalk(ground(back.doorway - back.across * kBeyond),
                         ground(back.doorway + back.across * kBeyond)));
}

// With every door open, the bots' route planner finds its way from the living room into every
// room and out to the yard: no open leaf cuts a route.
TEST_F(HouseDoorsScene, WithEveryDoorOpenEveryRoomAndTheYardsAreReachable) {
  for (const DoorCase& c : kDoors) swing(door(c), true);
  struct ToPlace final : WalkQueries {
    WalkProbe& probe;
    glm::vec3 place;
    ToPlace(WalkProbe& p, const glm::vec3& at) : probe(p), place(at) {}
    bool canWalk(const glm::vec3& a, const glm::vec3& b) override { return probe.canWalk(a, b); }
    bool isGoal(const glm::vec3& feet) override {
      return glm::length(glm::vec2(feet.x - place.x, feet.z - place.z)) < 0.5f;
    }
  };
  rh::PhysicsWorld& world = rh::PhysicsWorld::of(engine);
  world.syncTransforms();
  WalkProbe probe(world, *player, shape, scratch);
  const glm::vec3 livingRoom(-3.0f, 0.0f, -2.0f);
  struct Place {
    const char* name;
    glm::vec3 at;
  };
  for (const Place& p :
       {Place{"kitchen", {6.5f, 0.0f, -2.0f}}, Place{"study", {6.5f, 0.0f, 2.0f}},
        Place{"bedroom", {-2.0f, 0.0f, 5.0f}}, Place{"front yard", {-6.0f, 0.0f, -10.5f}},
        Place{"east yard", {9.5f, 0.0f, -4.0f}}}) {
    SCOPED_TRACE(p.name);
    RoutePlanner planner;
    std::vector<glm::vec3> route;
    ToPlace queries(probe, p.at);
    EXPECT_TRUE(planner.plan(livingRoom, p.at, queries, route));
  }
}

}  // namespace
}  // namespace game
