#pragma once
// Ray casts with exact ray-shape tests for the shapes games use most (boxes, spheres and
// capsules), Bullet's own narrow phase for the rest (meshes, compounds, hulls, scaled shapes).
//
// The candidates and the result callbacks are those of Bullet's rayTest, so filtering and the
// reported collider are what Bullet gives. Only the shape test changes:
// Bullet's iterative convex cast stops within about a centimetre of the surface and counts a
// ray that passes within that distance as a hit; the exact tests answer to float precision.
// Where a ray comes that close to a surface without clearly entering it (grazing an edge,
// starting on or inside a shape, ending at its surface), the exact test declines and Bullet
// decides, so hits and misses are the same as Bullet's.

#include <btBulletDynamicsCommon.h>

#include "platform/physics/query_broadphase.h"

namespace rh {

enum class ExactTest {
  Declined,  // not a shape with an exact test, or too close to call: ask Bullet
  Miss,
  Hit,
};

// The exact test of the segment from..to against one collision object, as a hit fraction of
// the segment and a unit world normal.
ExactTest exactRayTest(const btCollisionObject& object, const btVector3& from, const btVector3& to,
                       btScalar& fraction, btVector3& normal);

// As btCollisionWorld::rayTest over the world's query trees, with the exact tests where they
// apply; the walk skips what lies beyond the closest hit so far.
void rayTestWithExactShapes(QueryBroadphase& broadphase, const btVector3& from, const btVector3& to,
                            btCollisionWorld::RayResultCallback& result);

}  // namespace rh
