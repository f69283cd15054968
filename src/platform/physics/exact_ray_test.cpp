#include "platform/physics/exact_ray_test.h"

#include <algorithm>
#include <cmath>

namespace rh {
namespace {

// Bullet's convex cast ends once the ray point is within 0.01 m of the shape (its squared
// distance tolerance is 1e-4); anything closer than this band is left to Bullet.
constexpr btScalar kBand = btScalar(0.012);
// Rays this close to parallel with the face they enter are left to Bullet as well.
constexpr btScalar kShallowest = btScalar(0.02);

bool unscaled(const btCollisionShape& shape) {
  const btVector3& s = shape.getLocalScaling();
  return s.x() == 1 && s.y() == 1 && s.z() == 1;
}

// The part of the segment o + t d (t in [0, 1]) inside the box |x_i| <= h_i.
struct Slab {
  btScalar enter = 0;
  btScalar exit = 0;
  int axis = -1;  // the axis whose faces the segment enters through (-1: starts inside)
  bool crosses = false;
};

// `inv` holds 1 / d per axis (see inverseOf); axes where d is next to nothing are parallel.
Slab slabs(const btVector3& o, const btVector3& d, const btVector3& inv, const btVector3& h) {
  Slab s;
  s.enter = -BT_LARGE_FLOAT;
  s.exit = BT_LARGE_FLOAT;
  for (int i = 0; i < 3; ++i) {
    if (std::abs(d[i]) < btScalar(1e-12)) {
      if (std::abs(o[i]) > h[i]) return s;  // parallel and outside
      continue;
    }
    btScalar t0 = (-h[i] - o[i]) * inv[i];
    btScalar t1 = (h[i] - o[i]) * inv[i];
    if (t0 > t1) std::swap(t0, t1);
    if (t0 > s.enter) {
      s.enter = t0;
      s.axis = i;
    }
    s.exit = std::min(s.exit, t1);
  }
  s.crosses = s.enter <= s.exit && s.exit >= 0 && s.enter <= 1;
  return s;
}

// The two slab tests of a box share one set of divisions.
btVector3 inverseOf(const btVector3& d) {
  btVector3 inv(0, 0, 0);
  for (int i = 0; i < 3; ++i) {
    if (std::abs(d[i]) >= btScalar(1e-12)) inv[i] = btScalar(1) / d[i];
  }
  return inv;
}

ExactTest boxTest(const btBoxShape& box, const btTransform& pose, const btVector3& from,
                  const btVector3& to, btScalar length, btScalar& fraction, btVector3& normal) {
  const btVector3 h = box.getHalfExtentsWithMargin();
  const btVector3 o = pose.invXform(from);
  const btVector3 d = pose.invXform(to) - o;
  const btScalar band = kBand / length;
  // The box grown by the band holds every point Bullet could count as touching it.
  const btVector3 inv = inverseOf(d);
  const Slab outer = slabs(o, d, inv, h + btVector3(kBand, kBand, kBand));
  if (!outer.crosses) return ExactTest::Miss;
  if (outer.enter <= 0) return ExactTest::Declined;  // starts on or inside the box
  const Slab inner = slabs(o, d, inv, h);
  if (!inner.crosses || inner.axis < 0) return ExactTest::Declined;
  if (inner.enter > 1 - band || inner.exit - inner.enter < band) return ExactTest::Declined;
  btVector3 local(0, 0, 0);
  local[inner.axis] = d[inner.axis] > 0 ? btScalar(-1) : btScalar(1);
  if (-local[inner.axis] * d[inner.axis] < kShallowest * d.length()) return ExactTest::Declined;
  fraction = inner.enter;
  normal = pose.getBasis() * local;
  return ExactTest::Hit;
}

// Where the segment o + t d first enters the sphere of radius r at c; false if it does not.
bool enterSphere(const btVector3& o, const btVector3& d, const btVector3& c, btScalar r,
                 btScalar& t) {
  const btVector3 m = o - c;
  const btScalar a = d.dot(d);
  const btScalar b = m.dot(d);
  const btScalar k = m.dot(m) - r * r;
  const btScalar disc = b * b - a * k;
  if (disc < 0 || a <= 0) return false;
  t = (-b - std::sqrt(disc)) / a;
  return t >= 0;
}

// Distance from p to the segment a..b.
btScalar pointSegmentDistance(const btVector3& p, const btVector3& a, const btVector3& b) {
  const btVector3 ab = b - a;
  const btScalar len2 = ab.length2();
  const btScalar t = len2 > 0 ? std::clamp((p - a).dot(ab) / len2, btScalar(0), btScalar(1)) : 0;
  return (a + ab * t - p).length();
}

// The smallest distance between segments p0..p1 and q0..q1.
btScalar segmentDistance(const btVector3& p0, const btVector3& p1, const btVector3& q0,
                         const btVector3& q1) {
  const btVector3 d1 = p1 - p0;
  const btVector3 d2 = q1 - q0;
  const btVector3 r = p0 - q0;
  const btScalar a = d1.dot(d1);
  const btScalar e = d2.dot(d2);
  const btScalar f = d2.dot(r);
  btScalar s = 0;
  btScalar t = 0;
  if (a <= btScalar(1e-12) && e <= btScalar(1e-12)) return r.length();
  if (a <= btScalar(1e-12)) {
    t = std::clamp(f / e, btScalar(0), btScalar(1));
  } else {
    const btScalar c = d1.dot(r);
    if (e <= btScalar(1e-12)) {
      s = std::clamp(-c / a, btScalar(0), btScalar(1));
    } else {
      const btScalar b = d1.dot(d2);
      const btScalar denom = a * e - b * b;
      s = denom > 0 ? std::clamp((b * f - c * e) / denom, btScalar(0), btScalar(1)) : 0;
      t = (b * s + f) / e;
      if (t < 0) {
        t = 0;
        s = std::clamp(-c / a, btScalar(0), btScalar(1));
      } else if (t > 1) {
        t = 1;
        s = std::clamp((b - c) / a, btScalar(0), btScalar(1));
      }
    }
  }
  return ((p0 + d1 * s) - (q0 + d2 * t)).length();
}

// A capsule of radius r around the axis segment a0..a1 (a sphere when they coincide), in the
// frame the segment o..o+d is given in.
ExactTest roundTest(const btVector3& o, const btVector3& d, const btVector3& a0,
                    const btVector3& a1, btScalar r, btScalar length, btScalar& fraction,
                    btVector3& localNormal) {
  if (pointSegmentDistance(o, a0, a1) < r + kBand) return ExactTest::Declined;
  const btScalar closest = segmentDistance(o, o + d, a0, a1);
  if (closest > r + kBand) return ExactTest::Miss;
  if (closest > r - kBand) return ExactTest::Declined;  // grazing
  // The first entry into the union of the two end spheres and the straight part.
  btScalar best = BT_LARGE_FLOAT;
  btScalar t = 0;
  if (enterSphere(o, d, a0, r, t)) best = std::min(best, t);
  if (enterSphere(o, d, a1, r, t)) best = std::min(best, t);
  const btVector3 axis = a1 - a0;
  const btScalar axisLength = axis.length();
  if (axisLength > 0) {
    const btVector3 u = axis / axisLength;
    const btVector3 m = o - a0;
    const btVector3 mPerp = m - u * m.dot(u);
    const btVector3 dPerp = d - u * d.dot(u);
    const btScalar a = dPerp.dot(dPerp);
    const btScalar b = mPerp.dot(dPerp);
    const btScalar k = mPerp.dot(mPerp) - r * r;
    const btScalar disc = b * b - a * k;
    if (a > btScalar(1e-12) && disc >= 0) {
      const btScalar tc = (-b - std::sqrt(disc)) / a;
      const btScalar along = (m + d * tc).dot(u);
      if (tc >= 0 && along >= 0 && along <= axisLength) best = std::min(best, tc);
    }
  }
  if (best > 1 - kBand / length) return ExactTest::Declined;
  const btVector3 p = o + d * best;
  const btScalar len2 = axis.length2();
  const btScalar s = len2 > 0 ? std::clamp((p - a0).dot(axis) / len2, btScalar(0), btScalar(1)) : 0;
  const btVector3 n = p - (a0 + axis * s);
  if (n.length2() <= 0) return ExactTest::Declined;
  localNormal = n.normalized();
  if (-localNormal.dot(d) < kShallowest * d.length()) return ExactTest::Declined;
  fraction = best;
  return ExactTest::Hit;
}

}  // namespace

ExactTest exactRayTest(const btCollisionObject& object, const btVector3& from, const btVector3& to,
                       btScalar& fraction, btVector3& normal) {
  const btCollisionShape* shape = object.getCollisionShape();
  if (!shape || !unscaled(*shape)) return ExactTest::Declined;
  const btScalar length = (to - from).length();
  if (!(length > 0)) return ExactTest::Declined;
  const btTransform& pose = object.getWorldTransform();
  switch (shape->getShapeType()) {
    case BOX_SHAPE_PROXYTYPE:
      return boxTest(*static_cast<const btBoxShape*>(shape), pose, from, to, length, fraction,
                     normal);
    case SPHERE_SHAPE_PROXYTYPE: {
      const btScalar r = static_cast<const btSphereShape*>(shape)->getRadius();
      const btVector3& c = pose.getOrigin();
      btVector3 n;
      const ExactTest got = roundTest(from, to - from, c, c, r, length, fraction, n);
      if (got == ExactTest::Hit) normal = n;
      return got;
    }
    case CAPSULE_SHAPE_PROXYTYPE: {
      const auto* capsule = static_cast<const btCapsuleShape*>(shape);
      btVector3 half(0, 0, 0);
      half[capsule->getUpAxis()] = capsule->getHalfHeight();
      const btVector3 o = pose.invXform(from);
      const btVector3 d = pose.invXform(to) - o;
      btVector3 n;
      const ExactTest got = roundTest(o, d, -half, half, capsule->getRadius(), length, fraction, n);
      if (got == ExactTest::Hit) normal = pose.getBasis() * n;
      return got;
    }
    default:
      return ExactTest::Declined;
  }
}

void rayTestWithExactShapes(QueryBroadphase& broadphase, const btVector3& from, const btVector3& to,
                            btCollisionWorld::RayResultCallback& result) {
  btTransform fromPose = btTransform::getIdentity();
  fromPose.setOrigin(from);
  btTransform toPose = btTransform::getIdentity();
  toPose.setOrigin(to);
  const auto maxFraction = [&] { return result.m_closestHitFraction; };
  broadphase.raycast(from, to, maxFraction, [&](btCollisionObject* object) {
    if (result.m_closestHitFraction == btScalar(0)) return;
    if (!result.needsCollision(object->getBroadphaseHandle())) return;
    btScalar fraction = 1;
    btVector3 normal;
    switch (exactRayTest(*object, from, to, fraction, normal)) {
      case ExactTest::Miss:
        break;
      case ExactTest::Hit:
        if (fraction < result.m_closestHitFraction) {
          btCollisionWorld::LocalRayResult hit(object, nullptr, normal, fraction);
          result.addSingleResult(hit, true);
        }
        break;
      case ExactTest::Declined:
        btCollisionWorld::rayTestSingle(fromPose, toPose, object, object->getCollisionShape(),
                                        object->getWorldTransform(), result);
        break;
    }
  });
}

}  // namespace rh
