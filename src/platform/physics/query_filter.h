#pragma once
// Which collision objects a scene query sees: a layer mask, whether triggers count, and an
// object to skip (a character ignores its own capsule). Destroyed components are never seen,
// even before the end of the frame removes them.
//
// The broadphase test runs for every candidate along a query, so it reads only the proxy (where
// the collision group says whether it is a trigger) and touches the object for the layer only
// when the mask leaves some layer out. The destroyed check waits for actual hits.

#include <btBulletDynamicsCommon.h>

#include <cstdint>

#include "platform/engine/scene_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_internal.h"
#include "platform/physics/physics_world_impl.h"

namespace rh {

struct QueryFilter {
  uint32_t layerMask = kAllLayers;
  bool triggers = false;
  const btCollisionObject* ignore = nullptr;

  bool accepts(const btBroadphaseProxy* proxy) const {
    if (!triggers && (proxy->m_collisionFilterGroup & (kGroupTrigger | kGroupMovingTrigger))) {
      return false;
    }
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (object == ignore) return false;
    if (layerMask == kAllLayers) return true;
    const Component* owner = PhysicsWorldImpl::ownerOf(object);
    return owner && ((layerMask >> owner->object().layer()) & 1u) != 0;
  }
};

// The collider a hit stands for, or null when it must be ignored (destroyed this frame).
// `info` names the compound child that was hit, if any.
inline Collider* hitCollider(const btCollisionObject* object,
                             const btCollisionWorld::LocalShapeInfo* info) {
  Collider* c = PhysicsWorldImpl::colliderOf(object, info ? info->m_triangleIndex : -1);
  return c && !c->isDestroyed() ? c : nullptr;
}

}  // namespace rh
