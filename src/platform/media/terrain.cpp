#include "platform/media/terrain.h"

#include <algorithm>

#include "platform/media/material.h"
#include "platform/media/mesh.h"
#include "platform/media/mesh_primitives.h"

namespace rh {
namespace {

// The built-in plane is 10 units across, centred on the origin.
constexpr float kPlaneSize = 10.0f;

glm::vec2 firstTile(const std::vector<TerrainLayer>& layers) {
  const glm::vec2 tile = layers.empty() ? glm::vec2(15.0f) : layers.front().tileSize;
  // A zero or negative tile would put infinities in the texture coordinates.
  return glm::max(tile, glm::vec2(0.01f));
}

}  // namespace

const std::shared_ptr<Mesh>& Terrain::surfaceMesh() {
  const glm::vec2 tile = firstTile(layers);
  if (mesh_ && meshSize_ == size && meshTile_ == tile) return mesh_;
  mesh_ = makePlaneMesh(1);
  for (glm::vec3& v : mesh_->vertices) {
    v.x = (v.x / kPlaneSize + 0.5f) * size.x;
    v.z = (v.z / kPlaneSize + 0.5f) * size.y;
  }
  for (glm::vec2& uv : mesh_->uvs) uv *= size / tile;
  mesh_->recalculateBounds();
  meshSize_ = size;
  meshTile_ = tile;
  return mesh_;
}

const std::shared_ptr<Material>& Terrain::surfaceMaterial() {
  if (!material_) {
    material_ = std::make_shared<Material>();
    material_->shader = "Standard";
  }
  const std::shared_ptr<Texture> texture = layers.empty() ? nullptr : layers.front().texture;
  if (material_->mainTexture != texture) material_->mainTexture = texture;
  return material_;
}

}  // namespace rh
