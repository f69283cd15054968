#pragma once
// The world's broadphase: Bullet's dynamic tree for finding touching pairs, and two query trees
// (statics, everything else) for ray and sweep queries. Every change of an object's bounds
// passes through setAabb, and every object enters and leaves through createProxy and
// destroyProxy, so the query trees always know when to refit or rebuild; they do it lazily, at
// the next query.

#include <btBulletDynamicsCommon.h>

#include "platform/physics/query_tree.h"

namespace rh {

class QueryBroadphase final : public btDbvtBroadphase {
 public:
  // The world whose objects the query trees hold; set once it exists.
  void setWorld(btCollisionWorld* world) { world_ = world; }

  btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType,
                                 void* userPtr, int collisionFilterGroup, int collisionFilterMask,
                                 btDispatcher* dispatcher) override;
  void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
  void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
               btDispatcher* dispatcher) override;
  // Bullet's ray and sweep queries: every object whose bounds (grown by aabbMin..aabbMax) the
  // segment crosses is handed to the callback.
  void rayTest(const btVector3& rayFrom, const btVector3& rayTo,
               btBroadphaseRayCallback& rayCallback, const btVector3& aabbMin = btVector3(0, 0, 0),
               const btVector3& aabbMax = btVector3(0, 0, 0)) override;

  // As rayTest for a ray, with a visit(btCollisionObject*) and the largest fraction of the
  // segment still of interest (a closest-hit query shrinks it as it finds hits).
  template <class MaxFraction, class Visit>
  void raycast(const btVector3& from, const btVector3& to, MaxFraction&& maxFraction,
               Visit&& visit) {
    const btVector3 zero(0, 0, 0);
    sweep(from, to, zero, zero, maxFraction, visit);
  }
  // As raycast for a shape whose bounds about its centre are castMin..castMax.
  template <class MaxFraction, class Visit>
  void sweep(const btVector3& from, const btVector3& to, const btVector3& castMin,
             const btVector3& castMax, MaxFraction&& maxFraction, Visit&& visit) {
    refresh();
    const btVector3 inv = QueryTree::inverseDirection(to - from);
    statics_.walk(from, inv, castMin, castMax, maxFraction, visit);
    moving_.walk(from, inv, castMin, castMax, maxFraction, visit);
  }

 private:
  void refresh();

  btCollisionWorld* world_ = nullptr;
  QueryTree statics_;
  QueryTree moving_;
  bool staticsJoinedOrLeft_ = true;
  bool movingJoinedOrLeft_ = true;
};

// As btCollisionWorld::convexSweepTest (a shape moved without turning from `from` to `to`)
// over the world's query trees: the same candidates and the same shape test, nearest
// candidates first, and none whose bounds the shape reaches only beyond the closest hit so
// far (with a margin wider than the cast's own tolerance, so no hit it would have found is
// lost).
void convexSweep(QueryBroadphase& broadphase, const btConvexShape& shape, const btTransform& from,
                 const btTransform& to, btCollisionWorld::ConvexResultCallback& result);

}  // namespace rh
