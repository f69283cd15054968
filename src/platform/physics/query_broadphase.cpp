#include "platform/physics/query_broadphase.h"

#include <vector>

#include "platform/physics/physics_internal.h"

namespace rh {
namespace {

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
  return btDbvtBroadphase::createProxy(aabbMin, aabbMax, shapeType, userPtr, collisionFilterGroup,
                                       collisionFilterMask, dispatcher);
}

void QueryBroadphase::destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
  (isStaticProxy(proxy) ? staticsJoinedOrLeft_ : movingJoinedOrLeft_) = true;
  btDbvtBroadphase::destroyProxy(proxy, dispatcher);
}

void QueryBroadphase::setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin,
                              const btVector3& aabbMax, btDispatcher* dispatcher) {
  btDbvtBroadphase::setAabb(proxy, aabbMin, aabbMax, dispatcher);
  (isStaticProxy(proxy) ? statics_ : moving_).markMoved();
}

void QueryBroadphase::refresh() {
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
  if (staticsJoinedOrLeft_) statics_.setObjects(std::move(statics));
  if (movingJoinedOrLeft_) moving_.setObjects(std::move(moving));
  staticsJoinedOrLeft_ = false;
  movingJoinedOrLeft_ = false;
}

void QueryBroadphase::rayTest(const btVector3& rayFrom, const btVector3& rayTo,
                              btBroadphaseRayCallback& rayCallback, const btVector3& aabbMin,
                              const btVector3& aabbMax) {
  refresh();
  const auto whole = [] { return btScalar(1); };
  const auto visit = [&](btCollisionObject* object) {
    rayCallback.process(object->getBroadphaseHandle());
  };
  statics_.raycast(rayFrom, rayTo - rayFrom, aabbMin, aabbMax, whole, visit);
  moving_.raycast(rayFrom, rayTo - rayFrom, aabbMin, aabbMax, whole, visit);
}

}  // namespace rh
