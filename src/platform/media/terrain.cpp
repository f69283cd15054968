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
  static constexpr std::string_view kLayerNames[kBlendedLayers] = {"_Layer1", "_Layer2", "_Layer3"};
  static constexpr std::string_view kTileNames[kBlendedLayers] = {"_LayerTiles1", "_LayerTiles2",
                                                                  "_LayerTiles3"};
  if (!material_) {
    material_ = std::make_shared<Material>();
    material_->shader = "Standard";
  }
  const std::shared_ptr<Texture> texture = layers.empty() ? nullptr : layers.front().texture;
  if (material_->mainTexture != texture) material_->mainTexture = texture;
  const bool blended = splatMap && layers.size() > 1;
  material_->shader = blended ? "Terrain" : "Standard";
  if (!blended) return material_;
  const glm::vec2 tile = firstTile(layers);
  if (material_->getTexture("_SplatMap") != splatMap) material_->setTexture("_SplatMap", splatMap);
  material_->setColor("_SplatTiles", glm::vec4(tile / glm::max(size, glm::vec2(0.01f)), 0, 0));
  for (size_t i = 0; i < kBlendedLayers; ++i) {
    const TerrainLayer* layer = i + 1 < layers.size() ? &layers[i + 1] : nullptr;
    const std::shared_ptr<Texture> t = layer ? layer->texture : nullptr;
    if (material_->getTexture(kLayerNames[i]) != t) material_->setTexture(kLayerNames[i], t);
    const glm::vec2 perTile =
        layer ? tile / glm::max(layer->tileSize, glm::vec2(0.01f)) : glm::vec2(1.0f);
    material_->setColor(kTileNames[i], glm::vec4(perTile, layer ? 1.0f : 0.0f, 0.0f));
  }
  return material_;
}

}  // namespace rh
