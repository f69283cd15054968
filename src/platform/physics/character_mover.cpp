/*
 * Moves an upright capsule by sweeping it through the Bullet world and sliding along what blocks
 * it. move() pushes the capsule out of overlaps, then runMove() chains slide() passes (up a step,
 * sideways, down) on a trial Outcome. Only the chosen outcome is written to the transform and to
 * the grounded, flags and velocity state. Whether the last move ended grounded decides if the next
 * one may step up. The sweeps use the shape and collision object held by the base class, so the
 * collider has to be active.
 */
#include "platform/physics/character_mover.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.h"
#include "platform/log/log.h"
#include "platform/physics/bullet_math.h"
#include "platform/physics/collider_parts.h"
#include "platform/physics/physics_world_impl.h"
#include "platform/physics/query_filter.h"

namespace rh {
namespace {

constexpr float kMinMove = 1e-5f;
constexpr int kMaxSlides = 4;
constexpr int kMaxDepenetrationRounds = 4;
// How far below the capsule the ground still counts as under it. Standing still, a move with
// no downward motion stays grounded; walking down gentle slopes the capsule snaps onto them.
constexpr float kGroundProbe = 0.05f;
// Normals at least this much up are floors (or steep slopes), this much down are ceilings.
constexpr float kBelowDot = 0.3f;
constexpr float kAboveDot = -0.3f;

const glm::vec3 kUp(0.0f, 1.0f, 0.0f);

class SweepCallback : public btCollisionWorld::ConvexResultCallback {
 public:
  SweepCallback(const QueryFilter& filter, const btVector3& dir) : filter_(filter), dir_(dir) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override { return filter_.accepts(proxy); }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
    btVector3 n = normalInWorld
                      ? r.m_hitNormalLocal
                      : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    // Surfaces we move away from or along do not block (the back of a triangle, a wall we
    // already touch while sliding past it).
    if (n.dot(dir_) >= 0) return m_closestHitFraction;
    // A hit that resolves to no collider leaves the fraction as it was, so it neither blocks nor
    // hides a surface farther along.
    if (!hitCollider(r.m_hitCollisionObject, r.m_localShapeInfo)) return m_closestHitFraction;
    // Bullet tests later candidates against this fraction, so the hit left at the end is the
    // nearest accepted one.
    m_closestHitFraction = r.m_hitFraction;
    normal = n;
    hit = true;
    return r.m_hitFraction;
  }
  bool hit = false;
  btVector3 normal{0, 0, 0};

 private:
  QueryFilter filter_;
  btVector3 dir_;
};

// Keeps the single deepest overlap of a contact test. Depth starts at zero and penetration is
// negative, so surfaces that merely touch or lie apart are passed over.
class DeepestContactCallback : public btCollisionWorld::ContactResultCallback {
 public:
  DeepestContactCallback(const QueryFilter& filter, const btCollisionObject* self)
      : filter_(filter), self_(self) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override { return filter_.accepts(proxy); }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int index0,
                           const btCollisionObjectWrapper* b, int, int index1) override {
    const float d = cp.getDistance();
    if (d >= depth) return 0;
    // Bullet may report the capsule as either object of the pair; this decides which side is the
    // other collider and which way the normal has to point.
    const bool selfIsA = a->getCollisionObject() == self_;
    const Collider* other = selfIsA ? PhysicsWorldImpl::colliderOf(b->getCollisionObject(), index1)
                                    : PhysicsWorldImpl::colliderOf(a->getCollisionObject(), index0);
    if (!other || other->isDestroyed()) return 0;
    depth = d;
    // Bullet's normal points from B to A; we want it pointing at the capsule.
    push = selfIsA ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
    return 0;
  }
  float depth = 0.0f;
  btVector3 push{0, 0, 0};

 private:
  QueryFilter filter_;
  const btCollisionObject* self_;
};

// NaN fails the comparison, so isfinite() only has infinity left to catch.
bool positiveFinite(float v) {
  return v > 0.0f && std::isfinite(v);
}
bool nonNegativeFinite(float v) {
  return v >= 0.0f && std::isfinite(v);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Settings

void CharacterMover::setHeight(float height) {
  if (!nonNegativeFinite(height)) {
    Log::error("CharacterMover on \"" + object().name() + "\": height must be >= 0; ignored");
    return;
  }
  height_ = height;
  shapeChanged();
}

void CharacterMover::setRadius(float radius) {
  if (!positiveFinite(radius)) {
    Log::error("CharacterMover on \"" + object().name() + "\": radius must be > 0; ignored");
    return;
  }
  radius_ = radius;
  shapeChanged();
}

void CharacterMover::setStepOffset(float offset) {
  if (!nonNegativeFinite(offset)) {
    Log::error("CharacterMover on \"" + object().name() + "\": step offset must be >= 0; ignored");
    return;
  }
  // No shapeChanged() here, nor for slope limit and skin width: each move reads them afresh and
  // the capsule's shape does not depend on them.
  stepOffset_ = offset;
}

void CharacterMover::setSlopeLimit(float degrees) {
  if (!(degrees >= 0.0f && degrees <= 90.0f)) {
    Log::error("CharacterMover on \"" + object().name() +
               "\": slope limit must be between 0 and 90 degrees; ignored");
    return;
  }
  slopeLimit_ = degrees;
}

void CharacterMover::setSkinWidth(float width) {
  if (!positiveFinite(width)) {
    Log::error("CharacterMover on \"" + object().name() + "\": skin width must be > 0; ignored");
    return;
  }
  skinWidth_ = width;
}

ColliderShape CharacterMover::describeShape(const glm::vec3& scale, bool) {
  const glm::vec3 s = glm::abs(scale);
  ColliderShape shape;
  shape.kind = ColliderShape::Kind::Capsule;
  shape.axis = 1;
  // The wider horizontal scale wins: radius 0.5 and height 2 at scale (1, 2, 3) give radius 1.5
  // and height 4.
  shape.radius = radius_ * std::max(s.x, s.z);
  shape.height = height_ * s.y;
  return shape;
}

// The object's rotation is left out, so turning the object neither tilts the capsule nor swings
// its center around the origin.
glm::vec3 CharacterMover::centerOffset() const {
  return center() * transform().lossyScale();
}

ColliderPose CharacterMover::worldPose() const {
  return {transform().position() + centerOffset(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f)};
}

// ---------------------------------------------------------------------------------------------
// Moving

uint32_t CharacterMover::move(const glm::vec3& motion) {
  // The standalone object exists only while the collider is in the world, and the sweeps and the
  // contact test dereference it and its shape.
  if (!parts().standalone.get()) {
    Log::warning("CharacterMover on \"" + object().name() + "\": move ignored while not active");
    return 0;
  }
  if (!isFinite(motion)) {
    Log::error("CharacterMover on \"" + object().name() + "\": motion must be finite; ignored");
    return 0;
  }
  world()->flushRebuilds();
  const glm::vec3 offset = centerOffset();
  const glm::vec3 start = transform().position() + offset;
  glm::vec3 position = start;
  depenetrate(position);

  const glm::vec3 horizontal(motion.x, 0.0f, motion.z);
  // Stepping needs ground under the last move, no upward motion and real sideways motion, so a
  // jump or a standing capsule does not get raised.
  const bool stepUp =
      grounded_ && stepOffset_ > 0.0f && motion.y <= 0.0f && glm::length(horizontal) > kMinMove;
  Outcome out = runMove(position, horizontal, motion.y, stepUp);
  // Stepping up must not become a way to climb slopes too steep to walk.
  if (stepUp && out.landedOnSteep) out = runMove(position, horizontal, motion.y, false);

  placeCapsule(out.position);
  // The outcome holds the capsule's center; taking the offset off again gives the object's origin.
  transform().setPosition(out.position - offset);
  grounded_ = out.grounded;
  flags_ = out.flags;
  const double dt = engine().deltaTime();
  // The start was taken before depenetrate(), so being pushed out of an overlap counts as
  // velocity. Moving 0.1 m in a 0.02 s frame gives 5 m/s; a frame with no elapsed time gives zero
  // instead of dividing by it.
  velocity_ = dt > 0.0 ? (out.position - start) / static_cast<float>(dt) : glm::vec3(0.0f);
  return flags_;
}

CharacterMover::Outcome CharacterMover::runMove(const glm::vec3& start, const glm::vec3& horizontal,
                                                float vertical, bool stepUp) const {
  Outcome o;
  o.position = start;
  float raised = 0.0f;
  if (stepUp) {
    Hit h;
    // A low ceiling limits the raise: with step offset 0.3 and skin 0.02, a hit at 0.2 raises the
    // capsule 0.18, while a free path raises it the full 0.3.
    raised = sweep(o.position, kUp, stepOffset_ + skinWidth_, h)
                 ? std::max(0.0f, h.distance - skinWidth_)
                 : stepOffset_;
    o.position += kUp * raised;
  }
  slide(o, horizontal, Phase::Horizontal, 0.0f);
  if (vertical > 0.0f) {
    slide(o, kUp * vertical, Phase::Up, 0.0f);
    if (raised > 0.0f) slide(o, -kUp * raised, Phase::Down, kGroundProbe);
  } else {
    // Takes back the raise and adds the fall in one pass: raised 0.3 with vertical -0.1 goes down
    // 0.4. Without a raise or a fall the length is zero and the pass only probes for ground.
    slide(o, -kUp * (raised - vertical), Phase::Down, kGroundProbe);
  }
  return o;
}

// Each pass sweeps along the remaining motion, stops a skin width short of the hit, removes the
// part of the motion that points into the surface and tries again with the rest. It adds to the
// outcome's position and flags, so successive phases build on one another.
void CharacterMover::slide(Outcome& o, const glm::vec3& motion, Phase phase, float probe) const {
  const float cosSlope = std::cos(glm::radians(slopeLimit_));
  const glm::vec3 intended = motion;
  glm::vec3 remaining = motion;
  for (int i = 0; i < kMaxSlides; ++i) {
    float length = glm::length(remaining);
    // A downward move always probes for ground, even when it is too short to matter itself.
    const bool probing = phase == Phase::Down && i == 0;
    if (length < kMinMove && !probing) break;
    // A motion too short to normalize gets here only as a ground probe, so straight down is the
    // right direction.
    const glm::vec3 dir = length >= kMinMove ? remaining / length : -kUp;
    if (length < kMinMove) length = 0.0f;
    const float extra = probing ? probe : 0.0f;
    const float reach = length + skinWidth_ + extra;
    Hit h;
    if (!sweep(o.position, dir, reach, h)) {
      // Nothing was hit, so only the requested length is travelled; skin and probe merely extend
      // the search.
      o.position += dir * length;
      break;
    }
    // Compares against the cosine of the limit: at 45 degrees a normal needs y of about 0.707 or
    // more.
    const bool walkable = h.normal.y >= cosSlope;
    // With length 0.1, skin 0.02 and probe 0.05 the sweep reaches 0.17; a hit at 0.14 allows 0.12,
    // a snap of 0.02 past the motion. A hit nearer than the skin gives zero, never a move
    // backwards.
    float travel = std::clamp(h.distance - skinWidth_, 0.0f, length + extra);
    // Only walkable ground is snapped to from within the probe distance.
    if (travel > length && !walkable) travel = length;
    o.position += dir * travel;
    if (h.normal.y >= kBelowDot) {
      o.flags |= kCollidedBelow;
    } else if (h.normal.y <= kAboveDot) {
      o.flags |= kCollidedAbove;
    } else {
      o.flags |= kCollidedSides;
    }
    if (phase == Phase::Down) {
      if (walkable) {
        o.grounded = true;
        return;
      }
      // Stays set even if a later pass finds walkable ground, so move() still discards the step-up
      // attempt.
      o.landedOnSteep = true;
    }
    glm::vec3 plane = h.normal;
    if (phase == Phase::Horizontal && !walkable) {
      // Walls and steep slopes block sideways motion; they never lift the capsule.
      plane.y = 0.0f;
      const float l = glm::length(plane);
      if (l < 1e-4f) return;
      plane /= l;
    }
    remaining = dir * std::max(0.0f, length - travel);
    // Projects the rest onto the surface: (1, 0, 1) against a wall with normal (-1, 0, 0) leaves
    // (0, 0, 1).
    remaining -= plane * glm::dot(remaining, plane);
    if (glm::dot(remaining, intended) <= 0.0f) return;  // no sliding back against the motion
  }
}

bool CharacterMover::sweep(const glm::vec3& from, const glm::vec3& dir, float distance,
                           Hit& hit) const {
  const btCollisionObject* self = parts().standalone.get();
  const btVector3 start = toBt(from);
  const btVector3 end = toBt(from + dir * distance);
  const btTransform a(btQuaternion::getIdentity(), start);
  const btTransform b(btQuaternion::getIdentity(), end);
  SweepCallback cb({collisionMask_, false, self}, toBt(dir));
  // The cast relies on describeShape() always asking for a capsule, which Bullet builds as a
  // convex shape.
  world()->convexSweep(*static_cast<const btConvexShape*>(parts().shape.get()), a, b, cb);
  if (!cb.hit) return false;
  // The fraction is relative to the swept distance: 0.25 of 0.4 is a hit at 0.1.
  hit.distance = cb.m_closestHitFraction * distance;
  hit.normal = glm::normalize(toGlm(cb.normal));
  return true;
}

void CharacterMover::depenetrate(glm::vec3& position) const {
  btCollisionObject* self = parts().standalone.get();
  for (int round = 0; round < kMaxDepenetrationRounds; ++round) {
    // The contact test reads the object's own transform, so each round has to move it to the trial
    // position first.
    self->setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(position)));
    DeepestContactCallback cb({collisionMask_, false, self}, self);
    world()->bullet().contactTest(self, cb);
    if (cb.depth > -0.001f) break;
    // Goes 1 mm beyond the surface, so an overlap of 0.05 moves the capsule 0.051. Only the
    // deepest contact is resolved per round; the next round sees what remains.
    position += toGlm(cb.push) * (-cb.depth + 0.001f);
  }
  // The last push may have come after the object was last moved, and its bounds have not been
  // refreshed yet.
  placeCapsule(position);
}

void CharacterMover::placeCapsule(const glm::vec3& position) const {
  btCollisionObject* self = parts().standalone.get();
  self->setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(position)));
  self->setInterpolationWorldTransform(self->getWorldTransform());
  // Setting the transform alone would leave the broadphase with the old bounds.
  world()->bullet().updateSingleAabb(self);
}

}  // namespace rh
