/*
 * Answers ray and shape sweep queries from two trees, one for statics and triggers in the static
 * or trigger group, one for the rest. Adding or removing a proxy only raises a flag for its tree,
 * and new bounds only mark the tree as moved. The next query pays for it: refresh() regathers the
 * flagged lists from the world, then the tree's walk rebuilds or refits. A sweep visits statics
 * first, so a hit found there already shortens the walk over the moving tree.
 */
#include "platform/physics/query_broadphase.h"

#include <vector>

#include "platform/physics/physics_internal.h"

namespace rh {
namespace {

// Must agree with the group test in createProxy, or an object would raise one tree's flag and be
// listed in the other.
bool isStaticProxy(const btBroadphaseProxy* proxy) {
  return (proxy->m_collisionFilterGroup & (kGroupStatic | kGroupTrigger)) != 0;
}

}  // namespace

btBroadphaseProxy* QueryBroadphase::createProxy(const btVector3& aabbMin, const btVector3& aabbMax,
                                                int shapeType, void* userPtr,
                                                int collisionFilterGroup, int collisionFilterMask,
                                                btDispatcher* dispatcher) {
  ((collisionFilterGroup & (kGroupStatic | kGroupTrigger)) ? staticsJoinedOrLeft_
                                                           : movingJoinedOrLeft_) = true;
  // Only a flag was raised above, as the object gets its broadphase handle from this return value
  // and the trees read bounds through that handle.
  return btDbvtBroadphase::createProxy(aabbMin, aabbMax, shapeType, userPtr, collisionFilterGroup,
                                       collisionFilterMask, dispatcher);
}

void QueryBroadphase::destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
  (isStaticProxy(proxy) ? staticsJoinedOrLeft_ : movingJoinedOrLeft_) = true;
  // Frees the proxy, so its group had to be read first.
  btDbvtBroadphase::destroyProxy(proxy, dispatcher);
}

void QueryBroadphase::setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin,
                              const btVector3& aabbMax, btDispatcher* dispatcher) {
  // The base stores the new bounds in the proxy, where the next refit reads them; many moves
  // between two queries cost one refit.
  btDbvtBroadphase::setAabb(proxy, aabbMin, aabbMax, dispatcher);
  (isStaticProxy(proxy) ? statics_ : moving_).markMoved();
}

void QueryBroadphase::refresh() {
  // Without a world the flags stay raised, so the first query after setWorld still gathers both
  // sets.
  if (!world_ || (!staticsJoinedOrLeft_ && !movingJoinedOrLeft_)) return;
  // Only the tree whose set changed is rebuilt: props coming and going leave the statics be.
  std::vector<btCollisionObject*> statics;
  std::vector<btCollisionObject*> moving;
  const btCollisionObjectArray& objects = world_->getCollisionObjectArray();
  for (int i = 0; i < objects.size(); ++i) {
    const btBroadphaseProxy* proxy = objects[i]->getBroadphaseHandle();
    if (!proxy) continue;
    const bool isStatic = isStaticProxy(proxy);
    if (isStatic && staticsJoinedOrLeft_) statics.push_back(objects[i]);
    if (!isStatic && movingJoinedOrLeft_) moving.push_back(objects[i]);
  }
  // setObjects replaces the whole list. An unflagged tree's vector was left empty and would wipe
  // it.
  if (staticsJoinedOrLeft_) statics_.setObjects(std::move(statics));
  if (movingJoinedOrLeft_) moving_.setObjects(std::move(moving));
  staticsJoinedOrLeft_ = false;
  movingJoinedOrLeft_ = false;
}

void QueryBroadphase::rayTest(const btVector3& rayFrom, const btVector3& rayTo,
                              btBroadphaseRayCallback& rayCallback, const btVector3& aabbMin,
                              const btVector3& aabbMax) {
  refresh();
  // A constant 1 covers the full segment, so nothing is pruned by earlier hits.
  const auto whole = [] { return btScalar(1); };
  const auto visit = [&](btCollisionObject* object) {
    rayCallback.process(object->getBroadphaseHandle());
  };
  statics_.raycast(rayFrom, rayTo - rayFrom, aabbMin, aabbMax, whole, visit);
  moving_.raycast(rayFrom, rayTo - rayFrom, aabbMin, aabbMax, whole, visit);
}

void convexSweep(QueryBroadphase& broadphase, const btConvexShape& shape, const btTransform& from,
                 const btTransform& to, btCollisionWorld::ConvexResultCallback& result) {
  // The shape's bounds about its centre, grown for the turn from one pose to the other, as
  // Bullet's own sweep computes them.
  btVector3 linear;
  btVector3 angular;
  btTransformUtil::calculateVelocity(from, to, 1, linear, angular);
  btTransform turn = btTransform::getIdentity();
  turn.setRotation(from.getRotation());
  btVector3 castMin;
  btVector3 castMax;
  // The linear velocity is zero because sweep() already moves these bounds along the segment;
  // adding it here would count the travel twice.
  shape.calculateTemporalAabb(turn, btVector3(0, 0, 0), angular, 1, castMin, castMax);
  // Bullet's casts report a hit up to about a millimetre before the surfaces meet; a
  // candidate is skipped only when the shape reaches its bounds 2 cm past the closest hit.
  constexpr btScalar kSlack = btScalar(0.02);
  const btScalar length = (to.getOrigin() - from.getOrigin()).length();
  // Turns metres into a fraction of the path: over 4 m, 0.02 / 4 = 0.005, so after a hit at 0.5
  // candidates entered up to 0.505 are still tried. A zero length gets a huge slack and prunes
  // nothing.
  const btScalar slack = length > 0 ? kSlack / length : btScalar(BT_LARGE_FLOAT);
  const auto maxFraction = [&] { return result.m_closestHitFraction + slack; };
  broadphase.sweep(from.getOrigin(), to.getOrigin(), castMin, castMax, maxFraction,
                   [&](btCollisionObject* object) {
                     // No later candidate can beat a hit at the very start.
                     if (result.m_closestHitFraction == btScalar(0)) return;
                     if (!result.needsCollision(object->getBroadphaseHandle())) return;
                     btCollisionWorld::objectQuerySingle(&shape, from, to, object,
                                                         object->getCollisionShape(),
                                                         object->getWorldTransform(), result, 0);
                   });
}

}  // namespace rh
