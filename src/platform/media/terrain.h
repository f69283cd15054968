#pragma once
// Ground for outdoor scenes: a rectangle of `size` (x by z, from the object's position) rising
// up to `height`, painted with texture layers that repeat every tileSize units.
//
// The first layer covers the whole ground. Up to three more are blended over it by the splat
// map, a mask stretched once over the rectangle (seen from above: +x to the right, +z up): its
// red, green and blue say how much of the second, third and fourth layer shows there, each
// over what lies below it. Without a splat map, or with one layer, the first layer is all there
// is. A season change swaps the layers and keeps the mask. The ground is drawn flat at the
// object's height (there is no height map).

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
  static constexpr size_t kBlendedLayers = 3;  // after the first, by the mask's red, green, blue

  std::vector<TerrainLayer> layers;
  std::shared_ptr<Texture> splatMap;
  glm::vec2 size{500.0f};
  float height = 600.0f;

  // What a renderer draws: the rectangle in the object's space, its texture coordinates
  // counting tiles of the first layer, and a material carrying that layer's texture. With a
  // splat map and more than one layer the material's shader is "Terrain" and it also carries
  // the mask ("_SplatMap", with "_SplatTiles": first-layer tiles per rectangle, as x, y) and the
  // blended layers ("_Layer1".."_Layer3", with "_LayerTiles1".. : their tiles per first-layer
  // tile as x, y, and z 1 while the layer is there). The mesh is made again only when the size
  // or the first tile size changed; the material's values are brought up to date each call,
  // without allocating once they exist.
  const std::shared_ptr<Mesh>& surfaceMesh();
  const std::shared_ptr<Material>& surfaceMaterial();

  static void describe(FieldTable<Terrain>& f) {
    f.field("layers", &Terrain::layers);
    f.field("splatMap", &Terrain::splatMap);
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
