#pragma once
// Ground for outdoor scenes: a rectangle of `size` (x by z, from the object's position), raised
// by a height map and painted with texture layers that repeat every tileSize units.
//
// The height map is an image stretched once over the rectangle (seen from above: +x to the
// right, +z up, so its top row is the far edge), one grid point per pixel: red and green are
// the high and low byte of the rise at that point, 0 to 65535 standing for 0 to `height` above
// the object. The ground between grid points is two triangles per cell, the same ones for the
// picture and for the collider (TerrainCollider), so nothing sinks in or floats. Without a
// height map (or one under 2 x 2 pixels) the ground is flat at the object's height.
//
// The first layer covers the whole ground. Up to three more are blended over it by the splat
// map, a mask stretched once over the rectangle the same way: its red, green and blue say how
// much of the second, third and fourth layer shows there, each over what lies below it. Without
// a splat map, or with one layer, the first layer is all there is. A season change swaps the
// layers and keeps the mask and the heights.

#include <cstdint>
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

// One square piece of the drawn ground, with the material it is drawn in.
struct TerrainPiece {
  std::shared_ptr<Mesh> mesh;
  const Material* material = nullptr;
};

class Terrain : public Component {
 public:
  static constexpr size_t kBlendedLayers = 3;  // after the first, by the mask's red, green, blue
  static constexpr int kMostCells = 256;       // grid cells along a side, however big the map
  static constexpr int kPieceCells = 8;        // grid cells along a side of a drawn piece

  std::vector<TerrainLayer> layers;
  std::shared_ptr<Texture> splatMap;
  std::shared_ptr<Texture> heightMap;
  glm::vec2 size{500.0f};
  float height = 600.0f;  // the rise of the height map's brightest point

  // What a renderer draws: the ground in pieces of at most kPieceCells cells a side (so the
  // pieces out of view are culled), in the object's space, their texture coordinates counting
  // tiles of the first layer. A piece the splat map paints something on is drawn in the blended
  // material (shader "Terrain", carrying the mask as "_SplatMap", with "_SplatTiles": first-layer
  // tiles per rectangle, as x, y; and the blended layers "_Layer1".."_Layer3", with
  // "_LayerTiles1".. : their tiles per first-layer tile as x, y, and z 1 while the layer is
  // there); the others, like every piece without a mask, in a plain material with the first
  // layer, which looks the same where the mask is empty. The meshes are made again only when
  // the size, the first tile size or the height map changed; the materials' values are brought
  // up to date each call, without allocating once they exist.
  const std::vector<TerrainPiece>& surfacePieces();

  // The whole ground as one triangle list in the object's space, the triangles the pieces draw.
  void surfaceTriangles(std::vector<glm::vec3>& vertices, std::vector<uint32_t>& indices);

  static void describe(FieldTable<Terrain>& f) {
    f.field("layers", &Terrain::layers);
    f.field("splatMap", &Terrain::splatMap);
    f.field("heightMap", &Terrain::heightMap);
    f.field("size", &Terrain::size);
    f.field("height", &Terrain::height);
  }

 private:
  // Grid points, row by row along x, rows following one another along z.
  struct Grid {
    int columns = 0, rows = 0;  // points along x and along z
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec2> uvs;
  };
  struct Built {
    glm::vec2 size{-1.0f};
    glm::vec2 tile{-1.0f};
    const Texture* heightMap = nullptr;
    uint32_t heightRevision = 0;
    float height = 0.0f;
    bool operator==(const Built&) const = default;
  };
  struct MaskSeen {
    const Texture* mask = nullptr;
    uint32_t revision = 0;
    size_t pieces = 0;
    bool operator==(const MaskSeen&) const = default;
  };

  void updateGrid();
  void buildGrid(const Built& wanted);
  void buildPieces();
  // The mesh of the cells (first column, first row, columns, rows): flat stretches in few
  // triangles.
  std::shared_ptr<Mesh> buildPiece(glm::ivec4 cells);
  // Which pieces the mask paints something on.
  void updateMaskedPieces();
  void updateMaterials();

  Grid grid_;
  Built built_;
  MaskSeen maskSeen_;
  std::vector<TerrainPiece> pieces_;
  std::vector<glm::ivec4> pieceCells_;  // first column, first row, columns, rows of cells
  std::vector<bool> pieceMasked_;
  std::shared_ptr<Material> blended_;
  std::shared_ptr<Material> plain_;
  bool blending_ = false;
  bool warnedHeightMap_ = false;
};

}  // namespace rh
