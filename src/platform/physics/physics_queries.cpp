// Scene queries: ray casts and sphere casts against the colliders in the world.

#include <algorithm>
#include <cmath>

#include "platform/log/log.h"
#include "platform/physics/bullet_math.h"
#include "platform/physics/collider.h"
#include "platform/physics/exact_ray_test.h"
#include "platform/physics/physics_world_impl.h"
#include "platform/physics/query_broadphase.h"
#include "platform/physics/query_filter.h"

namespace rh {
namespace {

// Rays longer than this are cut short: Bullet's bounds math wants finite end points.
constexpr float kLongestRay = 100000.0f;

// A cast cut to finite world-space ends. Bullet reports hits as a fraction from 0 to 1 of this
// segment, so length turns a fraction back into metres: with length 20, a fraction of 0.25 means 5
// m from the origin.
struct RaySpan {
  btVector3 from;
  btVector3 to;
  float length = 0.0f;
};

// False for rays that cannot hit anything; logs rays that make no sense.
bool raySpan(const Ray& ray, float maxDistance, RaySpan& span) {
  // The direction is normalised here, so maxDistance is in world units however long the caller's
  // direction vector is. Near-zero lengths are refused because the division below would blow them
  // up.
  const float dirLength = glm::length(ray.direction);
  if (!isFinite(ray.origin) || !std::isfinite(dirLength) || dirLength < 1e-6f ||
      std::isnan(maxDistance)) {
    Log::error(
        "Physics: ray cast with a non-finite origin, a zero or non-finite direction, or a "
        "NaN distance; it hits nothing");
    return false;
  }
  // Nothing is logged for a zero or negative distance. NaN had to be caught above, since it would
  // pass this comparison and then come out of std::min as the length. An infinite distance is
  // allowed and becomes kLongestRay.
  if (maxDistance <= 0.0f) return false;
  span.length = std::min(maxDistance, kLongestRay);
  const glm::vec3 dir = ray.direction / dirLength;
  span.from = toBt(ray.origin);
  span.to = toBt(ray.origin + dir * span.length);
  return true;
}

// In world space but not necessarily unit length; fillHit() normalises the one kept.
btVector3 worldNormal(const btCollisionObject* object, const btVector3& normal, bool inWorld) {
  // Only the rotation part of the transform is applied, because a normal is a direction and must
  // not be shifted by the object's position.
  return inWorld ? normal : object->getWorldTransform().getBasis() * normal;
}

void fillHit(RaycastHit& hit, Collider& c, const btVector3& point, const btVector3& normal,
             float distance) {
  // A zero-length normal is passed through as zero instead of being divided by its length, which
  // would fill the hit with NaN.
  const btScalar length = normal.length();
  hit.point = toGlm(point);
  hit.normal = toGlm(length > btScalar(0) ? normal / length : normal);
  hit.distance = distance;
  hit.collider = &c;
  hit.rigidbody = c.attachedRigidbody();
  hit.object = ObjectRef(c.object());
}

// Keeps the nearest hit by lowering m_closestHitFraction, which Bullet uses to pass over anything
// farther along the ray. A null collider after the test means nothing was hit.
class ClosestRayCallback : public btCollisionWorld::RayResultCallback {
 public:
  explicit ClosestRayCallback(const QueryFilter& filter) : filter_(filter) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override { return filter_.accepts(proxy); }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
    Collider* c = hitCollider(r.m_collisionObject, r.m_localShapeInfo);
    // A result that maps to no collider returns the old fraction, so it does not shorten the ray
    // and hide a real hit behind it.
    if (!c) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    collider = c;
    normal = worldNormal(r.m_collisionObject, r.m_hitNormalLocal, normalInWorld);
    return r.m_hitFraction;
  }
  Collider* collider = nullptr;
  btVector3 normal{0, 0, 0};

 private:
  QueryFilter filter_;
};

// Collects hits in whatever order the test reports them. m_closestHitFraction is never lowered, so
// a near hit does not prune a far one. The vector is held by reference and must outlive the
// callback.
class AllRayCallback : public btCollisionWorld::RayResultCallback {
 public:
  AllRayCallback(const QueryFilter& filter, std::vector<RaycastHit>& hits)
      : filter_(filter), hits_(hits) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override { return filter_.accepts(proxy); }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
    Collider* c = hitCollider(r.m_collisionObject, r.m_localShapeInfo);
    if (!c) return m_closestHitFraction;
    m_collisionObject = r.m_collisionObject;
    RaycastHit hit;
    // The point is filled in afterwards from the fraction kept in `distance`.
    fillHit(hit, *c, btVector3(0, 0, 0),
            worldNormal(r.m_collisionObject, r.m_hitNormalLocal, normalInWorld), r.m_hitFraction);
    hits_.push_back(hit);
    return m_closestHitFraction;  // keep going: we want every hit
  }

 private:
  QueryFilter filter_;
  std::vector<RaycastHit>& hits_;
};

// The sweep counterpart of ClosestRayCallback. It also keeps the contact point, because a swept
// shape touches away from the line its centre follows, so the point cannot be worked out from the
// fraction.
class ClosestSweepCallback : public btCollisionWorld::ConvexResultCallback {
 public:
  explicit ClosestSweepCallback(const QueryFilter& filter) : filter_(filter) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override { return filter_.accepts(proxy); }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
    Collider* c = hitCollider(r.m_hitCollisionObject, r.m_localShapeInfo);
    if (!c) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    collider = c;
    point = r.m_hitPointLocal;  // Bullet reports sweep hit points in world space
    normal = worldNormal(r.m_hitCollisionObject, r.m_hitNormalLocal, normalInWorld);
    return r.m_hitFraction;
  }
  Collider* collider = nullptr;
  btVector3 point{0, 0, 0};
  btVector3 normal{0, 0, 0};

 private:
  QueryFilter filter_;
};

}  // namespace

void PhysicsWorldImpl::rayTest(const btVector3& from, const btVector3& to,
                               btCollisionWorld::RayResultCallback& result) {
  // Both paths report to the same callback, so callers need not know which one ran.
  if (exactRayTests_) {
    rayTestWithExactShapes(*broadphase_, from, to, result);
  } else {
    world_->rayTest(from, to, result);
  }
}

void PhysicsWorldImpl::convexSweep(const btConvexShape& shape, const btTransform& from,
                                   const btTransform& to,
                                   btCollisionWorld::ConvexResultCallback& result) {
  if (exactRayTests_) {
    // The rh:: prefix is needed: inside this member function the plain name would find the member
    // itself rather than the free function.
    rh::convexSweep(*broadphase_, shape, from, to, result);
  } else {
    world_->convexSweepTest(&shape, from, to, result);
  }
}

bool PhysicsWorldImpl::raycast(const Ray& ray, float maxDistance, RaycastHit& hit,
                               uint32_t layerMask, TriggerMode triggers) {
  // Reset before any early return, so a miss never leaves the values of an earlier cast in the
  // caller's hit.
  hit = {};
  RaySpan span;
  if (!raySpan(ray, maxDistance, span)) return false;
  // Bodies with queued collider changes are rebuilt before the test, otherwise the ray would meet
  // their old shapes. Moved transforms are not synced here.
  flushRebuilds();
  ClosestRayCallback cb({layerMask, triggers == TriggerMode::Collide, nullptr});
  rayTest(span.from, span.to, cb);
  if (!cb.collider) return false;
  const btScalar f = cb.m_closestHitFraction;
  fillHit(hit, *cb.collider, span.from.lerp(span.to, f), cb.normal, f * span.length);
  return true;
}

int PhysicsWorldImpl::raycastAll(const Ray& ray, float maxDistance, std::vector<RaycastHit>& hits,
                                 uint32_t layerMask, TriggerMode triggers) {
  hits.clear();
  RaySpan span;
  if (!raySpan(ray, maxDistance, span)) return 0;
  flushRebuilds();
  AllRayCallback cb({layerMask, triggers == TriggerMode::Collide, nullptr}, hits);
  rayTest(span.from, span.to, cb);
  // Until this loop runs, distance holds a fraction. It is copied out first because the point
  // needs the fraction and the next line overwrites it with metres.
  for (RaycastHit& h : hits) {
    const float fraction = h.distance;
    h.point = toGlm(span.from.lerp(span.to, fraction));
    h.distance = fraction * span.length;
  }
  // Hits at equal distances come out in no particular order, since std::sort is not stable.
  std::sort(hits.begin(), hits.end(),
            [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
  return static_cast<int>(hits.size());
}

bool PhysicsWorldImpl::sphereCast(const Ray& ray, float radius, float maxDistance, RaycastHit& hit,
                                  uint32_t layerMask, TriggerMode triggers) {
  hit = {};
  // Written as a negated comparison so that a NaN radius fails too, along with zero and negative
  // ones.
  if (!(radius > 0.0f) || !std::isfinite(radius)) {
    Log::error("Physics: sphere cast radius must be a positive number; it hits nothing");
    return false;
  }
  RaySpan span;
  if (!raySpan(ray, maxDistance, span)) return false;
  flushRebuilds();
  btSphereShape sphere(radius);
  // The rotation stays identity at both ends, as turning a sphere changes nothing; only the
  // origins differ.
  btTransform from = btTransform::getIdentity();
  btTransform to = btTransform::getIdentity();
  from.setOrigin(span.from);
  to.setOrigin(span.to);
  ClosestSweepCallback cb({layerMask, triggers == TriggerMode::Collide, nullptr});
  convexSweep(sphere, from, to, cb);
  if (!cb.collider) return false;
  // The distance is how far the sphere's centre travels, not how far away the contact point is. A
  // sphere of radius 0.5 cast straight at a wall 10 m ahead reports about 9.5, with the point on
  // the wall.
  fillHit(hit, *cb.collider, cb.point, cb.normal, cb.m_closestHitFraction * span.length);
  return true;
}

}  // namespace rh
