// The query tree's walk against a plain loop over every box: the same objects for any segment
// and swept shape, the nearest one among them, and the same answers after objects move (a
// refit) or many moves (a rebuild). The boxes include rows of equal centres and one oversized
// box, the cases the build treats apart.
//
// The walk is compiled here with the test's own flags, so in debug builds the sanitizers check
// it too.

#include "platform/physics/query_tree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

#include "platform/math/random.h"

namespace rh {
namespace {

class QueryTreeTest : public ::testing::Test {
 protected:
  // Broadphase proxies carry the bounds the tree reads; no Bullet world needed.
  void add(const btVector3& min, const btVector3& max) {
    auto object = std::make_unique<btCollisionObject>();
    auto proxy = std::make_unique<btBroadphaseProxy>(min, max, object.get(), 1, -1);
    object->setBroadphaseHandle(proxy.get());
    objects.push_back(std::move(object));
    proxies.push_back(std::move(proxy));
  }
  void addBox(const btVector3& centre, const btVector3& half) { add(centre - half, centre + half); }
  void setAll() {
    std::vector<btCollisionObject*> list;
    for (auto& o : objects) list.push_back(o.get());
    tree.setObjects(list);
  }
  int indexOf(const btCollisionObject* o) const {
    for (size_t i = 0; i < objects.size(); ++i) {
      if (objects[i].get() == o) return static_cast<int>(i);
    }
    return -1;
  }
  static btVector3 inverse(const btVector3& dir) {
    btVector3 inv;
    for (int i = 0; i < 3; ++i) {
      inv[i] = dir[i] == 0 ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / dir[i];
    }
    return inv;
  }
  // Every object whose box (grown by the cast) the segment crosses, the plain way.
  std::set<int> crossedByLoop(const btVector3& from, const btVector3& dir, const btVector3& castMin,
                              const btVector3& castMax, btScalar maxT) const {
    std::set<int> crossed;
    const btVector3 inv = inverse(dir);
    for (size_t i = 0; i < proxies.size(); ++i) {
      btScalar enter = 0;
      if (crossesBox(from, inv, proxies[i]->m_aabbMin - castMax, proxies[i]->m_aabbMax - castMin,
                     maxT, enter)) {
        crossed.insert(static_cast<int>(i));
      }
    }
    return crossed;
  }
  std::set<int> crossedByTree(const btVector3& from, const btVector3& dir, const btVector3& castMin,
                              const btVector3& castMax, btScalar maxT) {
    std::set<int> crossed;
    tree.raycast(
        from, dir, castMin, castMax, [&] { return maxT; },
        [&](btCollisionObject* o) { EXPECT_TRUE(crossed.insert(indexOf(o)).second) << "twice"; });
    return crossed;
  }
  // Compares the walk with the loop over many random segments and casts.
  void expectSameAsLoop(Random& random, const char* what) {
    for (int ray = 0; ray < 400; ++ray) {
      const btVector3 from(random.rangeFloatInclusive(-30, 30), random.rangeFloatInclusive(-5, 15),
                           random.rangeFloatInclusive(-30, 30));
      btVector3 dir(random.rangeFloatInclusive(-40, 40), random.rangeFloatInclusive(-20, 20),
                    random.rangeFloatInclusive(-40, 40));
      if (ray % 4 == 0) dir = btVector3(0, -20, 0);  // straight down, two inverse lanes huge
      if (ray % 4 == 1) dir = btVector3(30, 0, 0);   // along one axis
      const btScalar r = ray % 3 == 0 ? random.rangeFloatInclusive(0.1f, 1.5f) : 0;
      const btVector3 castMin(-r, -r, -r);
      const btVector3 castMax(r, r, r);
      const btScalar maxT = ray % 5 == 0 ? btScalar(0.3) : btScalar(1);
      ASSERT_EQ(crossedByTree(from, dir, castMin, castMax, maxT),
                crossedByLoop(from, dir, castMin, castMax, maxT))
          << what << ", ray " << ray;
    }
  }

  std::vector<std::unique_ptr<btCollisionObject>> objects;
  std::vector<std::unique_ptr<btBroadphaseProxy>> proxies;
  QueryTree tree;
};

TEST_F(QueryTreeTest, VisitsExactlyTheObjectsTheSegmentCrossesThroughMovesAndRebuilds) {
  Random random(11);
  for (int i = 0; i < 300; ++i) {  // scattered boxes of mixed sizes
    addBox({random.rangeFloatInclusive(-25, 25), random.rangeFloatInclusive(0, 10),
            random.rangeFloatInclusive(-25, 25)},
           {random.rangeFloatInclusive(0.05f, 2), random.rangeFloatInclusive(0.05f, 2),
            random.rangeFloatInclusive(0.05f, 2)});
  }
  for (int i = 0; i < 40; ++i) addBox({3, 0.5f + float(i), 3}, {0.25f, 0.25f, 0.25f});  // a column
  for (int i = 0; i < 40; ++i) addBox({-4, 1, -4}, {0.5f, 0.5f, 0.5f});  // one spot, 40 times
  add({-100, -1, -100}, {100, 0, 100});  // a ground far larger than the rest
  setAll();
  expectSameAsLoop(random, "as built");

  // Moves within the refit budget: the wide nodes' boxes must follow.
  for (int round = 0; round < 3; ++round) {
    for (size_t i = 0; i < proxies.size(); i += 3) {
      const btVector3 shift(random.rangeFloatInclusive(-6, 6), random.rangeFloatInclusive(-2, 2),
                            random.rangeFloatInclusive(-6, 6));
      proxies[i]->m_aabbMin += shift;
      proxies[i]->m_aabbMax += shift;
    }
    tree.markMoved();
    expectSameAsLoop(random, "after a refit");
  }
  // Far past the refit budget: rebuilt from the current bounds.
  for (int round = 0; round < 70; ++round) {
    proxies[round % proxies.size()]->m_aabbMin += btVector3(0.5f, 0, 0);
    proxies[round % proxies.size()]->m_aabbMax += btVector3(0.5f, 0, 0);
    tree.markMoved();
    crossedByTree(btVector3(0, 20, 0), btVector3(0, -30, 0), btVector3(0, 0, 0), btVector3(0, 0, 0),
                  1);  // each query refits (or rebuilds) first
  }
  expectSameAsLoop(random, "after rebuilds");
}

TEST_F(QueryTreeTest, AClosestHitWalkReachesTheNearestBoxWhateverItPrunes) {
  Random random(5);
  for (int i = 0; i < 200; ++i) {
    addBox({random.rangeFloatInclusive(-20, 20), random.rangeFloatInclusive(0, 8),
            random.rangeFloatInclusive(-20, 20)},
           {random.rangeFloatInclusive(0.2f, 1.5f), random.rangeFloatInclusive(0.2f, 1.5f),
            random.rangeFloatInclusive(0.2f, 1.5f)});
  }
  setAll();
  const btVector3 zero(0, 0, 0);
  for (int ray = 0; ray < 400; ++ray) {
    const btVector3 from(random.rangeFloatInclusive(-25, 25), random.rangeFloatInclusive(-2, 12),
                         random.rangeFloatInclusive(-25, 25));
    const btVector3 dir(random.rangeFloatInclusive(-50, 50), random.rangeFloatInclusive(-10, 10),
                        random.rangeFloatInclusive(-50, 50));
    // The nearest entry by the plain loop.
    const btVector3 inv = inverse(dir);
    btScalar nearest = 2;
    for (const auto& p : proxies) {
      btScalar enter = 0;
      if (crossesBox(from, inv, p->m_aabbMin, p->m_aabbMax, 1, enter)) {
        nearest = std::min(nearest, enter);
      }
    }
    // A closest-hit query: each visited box "hits" at its entry and shrinks the range.
    btScalar maxT = 1;
    tree.raycast(
        from, dir, zero, zero, [&] { return maxT; },
        [&](btCollisionObject* o) {
          btScalar enter = 0;
          const btBroadphaseProxy* p = o->getBroadphaseHandle();
          ASSERT_TRUE(crossesBox(from, inv, p->m_aabbMin, p->m_aabbMax, maxT, enter))
              << "visited a box beyond the closest hit so far";
          maxT = std::min(maxT, enter);
        });
    EXPECT_EQ(maxT, std::min(nearest, btScalar(1))) << "ray " << ray;
  }
}

}  // namespace
}  // namespace rh
