/*
 * Builds a collision mesh from the triangles of the Terrain on the same object, or logs an error
 * and returns a default shape when there is no Terrain or only convex shapes are allowed.
 */
#include "platform/terrain/terrain_collider.h"

#include "platform/engine/scene_object.h"
#include "platform/log/log.h"
#include "platform/media/terrain.h"

namespace rh {

ColliderShape TerrainCollider::describeShape(const glm::vec3& scale, bool convexOnly) {
  ColliderShape shape;
  Terrain* terrain = object().getComponent<Terrain>();
  if (!terrain) {
    Log::error("TerrainCollider on \"" + object().name() +
               "\": no Terrain on its object; it collides with nothing");
    return shape;
  }
  if (convexOnly) {
    Log::error("TerrainCollider on \"" + object().name() +
               "\": a simulated rigidbody cannot carry ground; it collides with nothing");
    return shape;
  }
  terrain->surfaceTriangles(vertices_, indices_);
  shape.kind = ColliderShape::Kind::TriangleMesh;
  // The shape only points at this collider's own arrays, so they must outlive its use.
  shape.vertices = &vertices_;
  shape.indices = &indices_;
  shape.scale = scale;
  return shape;
}

}  // namespace rh
