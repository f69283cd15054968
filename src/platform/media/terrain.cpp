#include "platform/media/terrain.h"

#include <algorithm>
#include <string_view>

#include "platform/engine/scene_object.h"
#include "platform/log/log.h"
#include "platform/media/material.h"
#include "platform/media/mesh.h"

namespace rh {
namespace {

glm::vec2 firstTile(const std::vector<TerrainLayer>& layers) {
  const glm::vec2 tile = layers.empty() ? glm::vec2(15.0f) : layers.front().tileSize;
  // A zero or negative tile would put infinities in the texture coordinates.
  return glm::max(tile, glm::vec2(0.01f));
}

// A map under 2 x 2 pixels has no grid to give (a missing image loads as one white pixel).
bool usableHeightMap(const Texture* map) {
  return map && map->width >= 2 && map->height >= 2 &&
         map->rgba.size() >= static_cast<size_t>(map->width) * map->height * 4;
}

// The rise at pixel (x, y) of the map, 0 to 1: red the high byte, green the low.
float rise(const Texture& map, int x, int y) {
  const size_t at = (static_cast<size_t>(y) * map.width + x) * 4;
  return static_cast<float>(map.rgba[at] * 256 + map.rgba[at + 1]) / 65535.0f;
}

// Grid points per side for a map of `pixels` per side: one a pixel, at most kMostCells cells.
int gridPoints(int pixels) {
  return std::min(pixels, Terrain::kMostCells + 1);
}

}  // namespace

void Terrain::updateGrid() {
  Built wanted;
  wanted.size = size;
  wanted.tile = firstTile(layers);
  if (usableHeightMap(heightMap.get())) {
    wanted.heightMap = heightMap.get();
    wanted.heightRevision = heightMap->revision;
    wanted.height = height;
  } else if (heightMap && heightMap.get() != built_.heightMap && !warnedHeightMap_) {
    Log::warning("Terrain on \"" + object().name() + "\": height map \"" + heightMap->name() +
                 "\" has no grid (under 2 x 2 pixels); the ground is flat");
    warnedHeightMap_ = true;
  }
  if (!pieces_.empty() && wanted == built_) return;
  buildGrid(wanted);
  buildPieces();
  built_ = wanted;
  maskSeen_ = {};
}

void Terrain::buildGrid(const Built& wanted) {
  const Texture* map = wanted.heightMap;
  grid_.columns = map ? gridPoints(map->width) : 2;
  grid_.rows = map ? gridPoints(map->height) : 2;
  const size_t points = static_cast<size_t>(grid_.columns) * grid_.rows;
  grid_.positions.resize(points);
  grid_.normals.resize(points);
  grid_.uvs.resize(points);
  const glm::vec2 cell = wanted.size / glm::vec2(grid_.columns - 1, grid_.rows - 1);
  // The map's pixel under each grid point (the same pixels when the grid is as fine as the map).
  const auto pixelX = [&](int c) { return map ? c * (map->width - 1) / (grid_.columns - 1) : 0; };
  const auto pixelY = [&](int r) {
    return map ? (grid_.rows - 1 - r) * (map->height - 1) / (grid_.rows - 1) : 0;  // top row far
  };
  const auto heightOf = [&](int c, int r) {
    c = std::clamp(c, 0, grid_.columns - 1);
    r = std::clamp(r, 0, grid_.rows - 1);
    return map ? rise(*map, pixelX(c), pixelY(r)) * wanted.height : 0.0f;
  };
  for (int r = 0; r < grid_.rows; ++r) {
    for (int c = 0; c < grid_.columns; ++c) {
      const size_t i = static_cast<size_t>(r) * grid_.columns + c;
      const glm::vec2 at = glm::vec2(c, r) * cell;
      grid_.positions[i] = glm::vec3(at.x, heightOf(c, r), at.y);
      // The slope from the neighbours on either side.
      const float dx = (heightOf(c + 1, r) - heightOf(c - 1, r)) / (2.0f * cell.x);
      const float dz = (heightOf(c, r + 1) - heightOf(c, r - 1)) / (2.0f * cell.y);
      grid_.normals[i] = glm::normalize(glm::vec3(-dx, 1.0f, -dz));
      grid_.uvs[i] = at / wanted.tile;
    }
  }
}

void Terrain::buildPieces() {
  const int cellColumns = grid_.columns - 1;
  const int cellRows = grid_.rows - 1;
  pieces_.clear();
  pieceCells_.clear();
  for (int r0 = 0; r0 < cellRows; r0 += kPieceCells) {
    for (int c0 = 0; c0 < cellColumns; c0 += kPieceCells) {
      const glm::ivec4 cells(c0, r0, std::min(kPieceCells, cellColumns - c0),
                             std::min(kPieceCells, cellRows - r0));
      pieces_.push_back({buildPiece(cells), nullptr});
      pieceCells_.push_back(cells);
    }
  }
  pieceMasked_.assign(pieces_.size(), false);
}

std::shared_ptr<Mesh> Terrain::buildPiece(glm::ivec4 cells) {
  auto mesh = std::make_shared<Mesh>();
  // The piece's own vertex of each grid point it uses, made when first used.
  std::vector<int> vertexOf(static_cast<size_t>(cells.z + 1) * (cells.w + 1), -1);
  const auto vertex = [&](int c, int r) {
    int& v = vertexOf[static_cast<size_t>(r - cells.y) * (cells.z + 1) + (c - cells.x)];
    if (v < 0) {
      const size_t i = static_cast<size_t>(r) * grid_.columns + c;
      v = static_cast<int>(mesh->vertices.size());
      mesh->vertices.push_back(grid_.positions[i]);
      mesh->normals.push_back(grid_.normals[i]);
      mesh->uvs.push_back(grid_.uvs[i]);
    }
    return static_cast<uint32_t>(v);
  };
  const auto heightAt = [&](int c, int r) {
    return grid_.positions[static_cast<size_t>(r) * grid_.columns + c].y;
  };
  // A square block of `n` cells from (c0, r0): a flat one as a fan from its middle to every
  // grid point on its border (so the finer blocks beside it meet it point for point, leaving
  // no cracks), otherwise its four quarters, down to single cells.
  const auto block = [&](auto& self, int c0, int r0, int n) -> void {
    bool flat = n > 1 && n % 2 == 0;
    for (int r = r0; flat && r <= r0 + n; ++r) {
      for (int c = c0; flat && c <= c0 + n; ++c) flat = heightAt(c, r) == heightAt(c0, r0);
    }
    if (flat) {
      const uint32_t middle = vertex(c0 + n / 2, r0 + n / 2);
      // Round the border the way the cells' triangles turn: +x, +z, -x, -z.
      const glm::ivec2 steps[4] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
      glm::ivec2 at(c0, r0);
      for (const glm::ivec2 step : steps) {
        for (int k = 0; k < n; ++k) {
          const uint32_t from = vertex(at.x, at.y);
          at += step;
          mesh->indices.insert(mesh->indices.end(), {middle, from, vertex(at.x, at.y)});
        }
      }
      return;
    }
    if (n > 1 && n % 2 == 0) {
      const int h = n / 2;
      for (const glm::ivec2 q :
           {glm::ivec2(0, 0), glm::ivec2(h, 0), glm::ivec2(0, h), glm::ivec2(h, h)}) {
        self(self, c0 + q.x, r0 + q.y, h);
      }
      return;
    }
    for (int r = r0; r < r0 + n; ++r) {
      for (int c = c0; c < c0 + n; ++c) {
        // Two triangles a cell, split the same way as surfaceTriangles() splits them.
        mesh->indices.insert(mesh->indices.end(),
                             {vertex(c, r), vertex(c + 1, r), vertex(c + 1, r + 1), vertex(c, r),
                              vertex(c + 1, r + 1), vertex(c, r + 1)});
      }
    }
  };
  if (cells.z == cells.w) {
    block(block, cells.x, cells.y, cells.z);
  } else {
    for (int r = cells.y; r < cells.y + cells.w; ++r) {
      for (int c = cells.x; c < cells.x + cells.z; ++c) block(block, c, r, 1);
    }
  }
  mesh->recalculateBounds();
  return mesh;
}

void Terrain::surfaceTriangles(std::vector<glm::vec3>& vertices, std::vector<uint32_t>& indices) {
  updateGrid();
  vertices = grid_.positions;
  indices.clear();
  indices.reserve(static_cast<size_t>(grid_.columns - 1) * (grid_.rows - 1) * 6);
  for (int r = 0; r + 1 < grid_.rows; ++r) {
    for (int c = 0; c + 1 < grid_.columns; ++c) {
      const auto at = [&](int dc, int dr) {
        return static_cast<uint32_t>((r + dr) * grid_.columns + c + dc);
      };
      indices.insert(indices.end(), {at(0, 0), at(1, 0), at(1, 1), at(0, 0), at(1, 1), at(0, 1)});
    }
  }
}

void Terrain::updateMaskedPieces() {
  const MaskSeen seen{splatMap.get(), splatMap ? splatMap->revision : 0u, pieces_.size()};
  if (seen == maskSeen_) return;
  maskSeen_ = seen;
  const Texture* mask = splatMap.get();
  const bool readable =
      mask && mask->rgba.size() >= static_cast<size_t>(mask->width) * mask->height * 4;
  const glm::vec2 cells(grid_.columns - 1, grid_.rows - 1);
  for (size_t p = 0; p < pieces_.size(); ++p) {
    if (!readable) {
      pieceMasked_[p] = mask != nullptr;
      continue;
    }
    // The mask's pixels over the piece, one more on each side for the blur between pixels.
    const glm::ivec4 piece = pieceCells_[p];
    const glm::vec2 lo = glm::vec2(piece.x, piece.y) / cells;
    const glm::vec2 hi = glm::vec2(piece.x + piece.z, piece.y + piece.w) / cells;
    const int x0 = std::max(0, static_cast<int>(lo.x * mask->width) - 1);
    const int x1 = std::min(mask->width - 1, static_cast<int>(hi.x * mask->width) + 1);
    const int y0 = std::max(0, static_cast<int>((1.0f - hi.y) * mask->height) - 1);
    const int y1 = std::min(mask->height - 1, static_cast<int>((1.0f - lo.y) * mask->height) + 1);
    bool painted = false;
    for (int y = y0; y <= y1 && !painted; ++y) {
      for (int x = x0; x <= x1 && !painted; ++x) {
        const size_t at = (static_cast<size_t>(y) * mask->width + x) * 4;
        painted = mask->rgba[at] | mask->rgba[at + 1] | mask->rgba[at + 2];
      }
    }
    pieceMasked_[p] = painted;
  }
}

void Terrain::updateMaterials() {
  static constexpr std::string_view kLayerNames[kBlendedLayers] = {"_Layer1", "_Layer2", "_Layer3"};
  static constexpr std::string_view kTileNames[kBlendedLayers] = {"_LayerTiles1", "_LayerTiles2",
                                                                  "_LayerTiles3"};
  if (!plain_) {
    plain_ = std::make_shared<Material>();
    plain_->shader = "Standard";
    blended_ = std::make_shared<Material>();
    blended_->shader = "Terrain";
  }
  const std::shared_ptr<Texture> texture = layers.empty() ? nullptr : layers.front().texture;
  if (plain_->mainTexture != texture) plain_->mainTexture = texture;
  if (blended_->mainTexture != texture) blended_->mainTexture = texture;
  blending_ = splatMap && layers.size() > 1;
  if (!blending_) return;
  const glm::vec2 tile = firstTile(layers);
  if (blended_->getTexture("_SplatMap") != splatMap) blended_->setTexture("_SplatMap", splatMap);
  blended_->setColor("_SplatTiles", glm::vec4(tile / glm::max(size, glm::vec2(0.01f)), 0, 0));
  for (size_t i = 0; i < kBlendedLayers; ++i) {
    const TerrainLayer* layer = i + 1 < layers.size() ? &layers[i + 1] : nullptr;
    const std::shared_ptr<Texture> t = layer ? layer->texture : nullptr;
    if (blended_->getTexture(kLayerNames[i]) != t) blended_->setTexture(kLayerNames[i], t);
    const glm::vec2 perTile =
        layer ? tile / glm::max(layer->tileSize, glm::vec2(0.01f)) : glm::vec2(1.0f);
    blended_->setColor(kTileNames[i], glm::vec4(perTile, layer ? 1.0f : 0.0f, 0.0f));
  }
}

const std::vector<TerrainPiece>& Terrain::surfacePieces() {
  updateGrid();
  updateMaterials();
  if (blending_) updateMaskedPieces();
  for (size_t p = 0; p < pieces_.size(); ++p) {
    pieces_[p].material = blending_ && pieceMasked_[p] ? blended_.get() : plain_.get();
  }
  return pieces_;
}

}  // namespace rh
