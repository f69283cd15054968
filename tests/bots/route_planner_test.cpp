#include "bots/route_planner.h"

#include <gtest/gtest.h>

#include <functional>

namespace game {
namespace {

// A flat world of walls that cannot be crossed (a quarter of a metre past their ends too, as a
// walker has a width), and a goal disc.
class FakeWorld final : public WalkQueries {
 public:
  struct Wall {
    glm::vec2 a, b;
  };
  std::vector<Wall> walls;
  glm::vec2 goal{0.0f};
  float goalRadius = 0.3f;
  int walkQuestions = 0;

  bool canWalk(const glm::vec3& from, const glm::vec3& to) override {
    ++walkQuestions;
    const glm::vec2 p(from.x, from.z), q(to.x, to.z);
    for (const Wall& w : walls) {
      const glm::vec2 along = glm::normalize(w.b - w.a) * 0.25f;
      if (crosses(p, q, w.a - along, w.b + along)) return false;
    }
    return true;
  }
  bool isGoal(const glm::vec3& feet) override {
    return glm::length(glm::vec2(feet.x, feet.z) - goal) <= goalRadius;
  }

 private:
  static float side(glm::vec2 a, glm::vec2 b, glm::vec2 c) {
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
  }
  static bool crosses(glm::vec2 p, glm::vec2 q, glm::vec2 a, glm::vec2 b) {
    // Touching counts (and so does running along the wall's line, which is too strict but safe).
    return side(p, q, a) * side(p, q, b) <= 0 && side(a, b, p) * side(a, b, q) <= 0;
  }
};

TEST(RoutePlanner, GoesRoundAWallAndEveryStepOfTheRouteIsWalkable) {
  FakeWorld world;
  world.walls = {{{0, -3}, {0, 3}}};
  world.goal = {2, 0};
  RoutePlanner planner;
  std::vector<glm::vec3> route;
  const glm::vec3 start(-2, 0, 0);
  ASSERT_TRUE(planner.plan(start, {2, 0, 0}, world, route));
  ASSERT_FALSE(route.empty());
  glm::vec3 from = start;
  bool wentRound = false;
  for (const glm::vec3& p : route) {
    EXPECT_TRUE(world.canWalk(from, p));
    wentRound = wentRound || std::fabs(p.z) > 3.0f;
    from = p;
  }
  EXPECT_TRUE(wentRound);
  EXPECT_TRUE(world.isGoal(route.back()));
  // Straight stretches are merged: a handful of turns, not a waypoint per cell.
  EXPECT_LE(route.size(), 4u);
}

TEST(RoutePlanner, AcrossOpenGroundTheRouteRunsStraight) {
  FakeWorld world;
  world.goal = {5, 5};
  RoutePlanner planner;
  std::vector<glm::vec3> route;
  ASSERT_TRUE(planner.plan({0, 1, 0}, {5, 1, 5}, world, route));
  ASSERT_FALSE(route.empty());
  EXPECT_LE(route.size(), 3u);
  for (const glm::vec3& p : route) {
    EXPECT_NEAR(p.x, p.z, 0.35f) << "off the straight line";
    EXPECT_FLOAT_EQ(p.y, 1.0f) << "waypoints keep the start's height";
  }
  EXPECT_TRUE(world.isGoal(route.back()));
}

TEST(RoutePlanner, AStartThatIsAGoalNeedsNoRoute) {
  FakeWorld world;
  world.goal = {0.1f, 0};
  RoutePlanner planner;
  std::vector<glm::vec3> route{{9, 9, 9}};
  EXPECT_TRUE(planner.plan({0, 0, 0}, {3, 0, 0}, world, route));
  EXPECT_TRUE(route.empty());
}

TEST(RoutePlanner, GivesUpWhenNoGoalCanBeReached) {
  FakeWorld enclosed;  // a box round the start
  enclosed.walls = {{{-1, -1}, {1, -1}}, {{1, -1}, {1, 1}}, {{1, 1}, {-1, 1}}, {{-1, 1}, {-1, -1}}};
  enclosed.goal = {4, 0};
  RoutePlanner planner;
  std::vector<glm::vec3> route;
  EXPECT_FALSE(planner.plan({0, 0, 0}, {4, 0, 0}, enclosed, route));
  EXPECT_TRUE(route.empty());

  // In the open, a goal outside the searched square is given up on within the budget.
  FakeWorld open;
  open.goal = {500, 500};
  planner.maxExpansions = 300;
  EXPECT_FALSE(planner.plan({0, 0, 0}, {10, 0, 0}, open, route));
  EXPECT_LE(planner.lastExpansions(), 300);
}

}  // namespace
}  // namespace game
