#pragma once
// The collider of a Terrain on the same object: the terrain's own triangles, so what is drawn is
// what the player stands on. The triangles are taken from the terrain when the collider joins
// the physics world (when it is enabled on a live object); a terrain whose size or height map
// changes afterwards needs the collider switched off and on again to follow. Without a Terrain
// on its object it collides with nothing and says so.

#include <cstdint>
#include <vector>

#include "platform/physics/collider.h"

namespace rh {

class TerrainCollider final : public Collider {
 public:
  static void describe(FieldTable<TerrainCollider>& f) { describeCollider(f); }

 protected:
  ColliderShape describeShape(const glm::vec3& scale, bool convexOnly) override;

 private:
  std::vector<glm::vec3> vertices_;
  std::vector<uint32_t> indices_;
};

}  // namespace rh
