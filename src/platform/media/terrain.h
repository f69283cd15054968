#pragma once
// Ground for outdoor scenes: a rectangle of `size` (x by z, from the object's position) rising
// up to `height`, painted with texture layers that repeat every tileSize units.

#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "platform/assets/texture.h"
#include "platform/engine/component.h"
#include "platform/engine/fields.h"

namespace rh {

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

  static void describe(FieldTable<Terrain>& f) {
    f.field("layers", &Terrain::layers);
    f.field("size", &Terrain::size);
    f.field("height", &Terrain::height);
  }
};

}  // namespace rh
