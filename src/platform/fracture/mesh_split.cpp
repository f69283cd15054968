/*
 * Sorts whole triangles into grid cells by their centroid and rebuilds each cell that received one
 * as a mesh of its own. No triangle is cut, so a piece can reach beyond its cell. Vertices shared
 * inside a piece stay shared, while those used by several pieces are copied into each.
 */
#include "platform/fracture/mesh_split.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

namespace rh {
namespace {

constexpr int kMaxCellsPerAxis = 8;
constexpr uint32_t kUnmapped = std::numeric_limits<uint32_t>::max();

int cellOnAxis(float value, float min, float size, int cells) {
  if (size <= 0.0f) return 0;  // a flat mesh has one layer of cells on that axis
  const int i = static_cast<int>((value - min) / size * static_cast<float>(cells));
  return std::clamp(i, 0, cells - 1);
}

}  // namespace

std::vector<MeshPiece> splitMeshIntoCells(const Mesh& source, int cellsPerAxis) {
  std::vector<MeshPiece> pieces;
  if (!source.validate().empty() || source.triangleCount() == 0) return pieces;
  const int n = std::clamp(cellsPerAxis, 1, kMaxCellsPerAxis);

  glm::vec3 min = source.vertices.front();
  glm::vec3 max = min;
  for (const glm::vec3& v : source.vertices) {
    min = glm::min(min, v);
    max = glm::max(max, v);
  }
  const glm::vec3 size = max - min;

  // Triangles by cell, in their original order.
  std::vector<std::vector<uint32_t>> cellTriangles(static_cast<size_t>(n * n * n));
  for (uint32_t t = 0; t < source.triangleCount(); ++t) {
    const glm::vec3 centroid =
        (source.vertices[source.indices[3 * t]] + source.vertices[source.indices[3 * t + 1]] +
         source.vertices[source.indices[3 * t + 2]]) /
        3.0f;
    const int x = cellOnAxis(centroid.x, min.x, size.x, n);
    const int y = cellOnAxis(centroid.y, min.y, size.y, n);
    const int z = cellOnAxis(centroid.z, min.z, size.z, n);
    // x runs fastest, then y, then z: with n = 2, cell (1, 0, 1) is (1 * 2 + 0) * 2 + 1 = 5.
    cellTriangles[static_cast<size_t>((z * n + y) * n + x)].push_back(t);
  }

  // Old vertex index -> index in the piece being built; reset after each piece.
  std::vector<uint32_t> remap(source.vertices.size(), kUnmapped);
  const bool hasUvs = !source.uvs.empty();
  for (const std::vector<uint32_t>& triangles : cellTriangles) {
    if (triangles.empty()) continue;
    auto mesh = std::make_shared<Mesh>();
    std::vector<uint32_t> used;
    for (uint32_t t : triangles) {
      for (int corner = 0; corner < 3; ++corner) {
        const uint32_t old = source.indices[3 * t + static_cast<uint32_t>(corner)];
        // The first use of a vertex in this piece copies it; later corners reuse its new index.
        if (remap[old] == kUnmapped) {
          remap[old] = static_cast<uint32_t>(mesh->vertices.size());
          used.push_back(old);
          mesh->vertices.push_back(source.vertices[old]);
          mesh->normals.push_back(source.normals[old]);
          if (hasUvs) mesh->uvs.push_back(source.uvs[old]);
        }
        mesh->indices.push_back(remap[old]);
      }
    }
    // Resets only the entries this piece touched, so the work follows the piece's size and not
    // that of the whole source.
    for (uint32_t old : used) remap[old] = kUnmapped;

    mesh->recalculateBounds();
    const glm::vec3 centre = mesh->bounds.center();
    for (glm::vec3& v : mesh->vertices) v -= centre;
    // The shift has moved the box to the origin, so the bounds taken above no longer fit.
    mesh->recalculateBounds();
    // Numbered by pieces made so far, so empty cells leave no gaps.
    mesh->setName(source.name() + " piece " + std::to_string(pieces.size()));
    pieces.push_back({std::move(mesh), centre});
  }
  return pieces;
}

}  // namespace rh
