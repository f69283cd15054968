#pragma once
// Ground for outdoor scenes: a rectangle of `size` (x by z, from the object's position) rising
// up to `height`, painted with texture layers that repeat every tileSize units.
//
// Drawn flat at the object's height with its first layer: the ground has no height map or
// splat map to raise it or blend later layers in, so those stay data for whoever swaps them
// (a season change replaces the whole list).

#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "platform/assets/texture.h"
#include "platform/engine/component.h"
#include "platform/engine/fields.h"

namespace rh {

class Material;
class Mesh;

struct TerrainLayer {
  std::shared_ptr<Texture> texture;
  glm::vec2 tileSize{15.0f};

  static void describe(FieldTable<TerrainLayer>& f) {
    f.field("texture", &TerrainLayer::texture);
    f.field("tileSize", &TerrainLayer::tileSize);
  }
};

class Terrain : public Component {
 public:
  std::vector<TerrainLayer> layers;
  glm::vec2 size{500.0f};
  float height = 600.0f;

  // What a renderer draws: the rectangle in the object's space, its texture coordinates
  // counting tiles of the first layer, and a material carrying that layer's texture. Both are
  // made again only when the size, the tile size or the texture changed since the last call.
  const std::shared_ptr<Mesh>& surfaceMesh();
  const std::shared_ptr<Material>& surfaceMaterial();

  static void describe(FieldTable<Terrain>& f) {
    f.field("layers", &Terrain::layers);
    f.field("size", &Terrain::size);
    f.field("height", &Terrain::height);
  }

 private:
  std::shared_ptr<Mesh> mesh_;
  std::shared_ptr<Material> material_;
  glm::vec2 meshSize_{-1.0f};
  glm::vec2 meshTile_{-1.0f};
};

}  // namespace rh
