#include "bots/route_planner.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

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

// A search run in slices of a small budget finds exactly what one uninterrupted search finds,
// and no slice asks much more than its budget (one cell's questions at most, or one merge step).
TEST(RoutePlanner, ASearchInSlicesFindsWhatOneSearchFindsAndKeepsEachSliceInItsBudget) {
  FakeWorld wall;
  wall.walls = {{{0, -3}, {0, 3}}};
  wall.goal = {2, 0};
  FakeWorld open;
  open.goal = {5, 5};
  FakeWorld enclosed;
  enclosed.walls = {{{-1, -1}, {1, -1}}, {{1, -1}, {1, 1}}, {{1, 1}, {-1, 1}}, {{-1, 1}, {-1, -1}}};
  enclosed.goal = {4, 0};
  FakeWorld atStart;
  atStart.goal = {-2, 0};
  struct Case {
    const char* name;
    FakeWorld* world;
    glm::vec3 start, towards;
  };
  const Case cases[] = {
      {"round a wall", &wall, {-2, 0, 0}, {2, 0, 0}},
      {"open ground", &open, {0, 1, 0}, {5, 1, 5}},
      {"no way out", &enclosed, {0, 0, 0}, {4, 0, 0}},
      {"already there", &atStart, {-2, 0, 0}, {3, 0, 0}},
  };
  // One cell asks whether it is a goal and about its 8 neighbours; a merge step about up to
  // maxMergeLookahead waypoints.
  const int64_t mostPastBudget = 12;
  for (const Case& c : cases) {
    for (const int64_t budget : {int64_t{1}, int64_t{7}, int64_t{40}}) {
      SCOPED_TRACE(std::string(c.name) + ", budget " + std::to_string(budget));
      RoutePlanner whole;
      std::vector<glm::vec3> expected;
      const bool found = whole.plan(c.start, c.towards, *c.world, expected);

      RoutePlanner sliced;
      std::vector<glm::vec3> route{{9, 9, 9}};
      sliced.begin(c.start, c.towards);
      RoutePlanner::Search result = RoutePlanner::Search::Running;
      int slices = 0;
      while (result == RoutePlanner::Search::Running && slices < 100000) {
        const int before = c.world->walkQuestions;
        result = sliced.resume(*c.world, budget, route);
        ++slices;
        EXPECT_LE(c.world->walkQuestions - before, budget + mostPastBudget);
        if (result == RoutePlanner::Search::Running) {
          EXPECT_EQ(route, (std::vector<glm::vec3>{{9, 9, 9}})) << "untouched until found";
        }
      }
      EXPECT_EQ(result, found ? RoutePlanner::Search::Found : RoutePlanner::Search::Failed);
      EXPECT_EQ(route, expected);
      EXPECT_EQ(sliced.lastExpansions(), whole.lastExpansions());
      EXPECT_FALSE(sliced.searching());
      if (std::string(c.name) == "round a wall" && budget == 1) {
        EXPECT_GT(slices, 10) << "a small budget spreads the search";
      }
    }
  }
}

// begin() drops the search under way: the next one starts afresh from its own start.
TEST(RoutePlanner, BeginningAnotherSearchDropsTheOneUnderWay) {
  FakeWorld world;
  world.walls = {{{0, -3}, {0, 3}}};
  world.goal = {2, 0};
  RoutePlanner planner;
  std::vector<glm::vec3> route;
  planner.begin({-2, 0, 0}, {2, 0, 0});
  ASSERT_EQ(planner.resume(world, 3, route), RoutePlanner::Search::Running);
  planner.begin({2.1f, 0, 0}, {2, 0, 0});  // already at the goal
  EXPECT_EQ(planner.resume(world, 3, route), RoutePlanner::Search::Found);
  EXPECT_TRUE(route.empty());
  planner.cancel();
  EXPECT_EQ(planner.resume(world, 3, route), RoutePlanner::Search::Failed);
}

}  // namespace
}  // namespace game
