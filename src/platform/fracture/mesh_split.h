#pragma once
// Cuts a triangle mesh into pieces: the mesh's bounding box is divided into a grid of equal
// cells, each triangle goes to the cell holding its centroid, and every cell that received a
// triangle becomes one new mesh. Pieces keep the source's normals and texture coordinates.

#include <cstddef>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "platform/media/mesh.h"

namespace rh {

struct MeshPiece {
  std::shared_ptr<Mesh> mesh;  // vertices relative to `centre`
  glm::vec3 centre{0.0f};      // the centre of the piece's box, in the source mesh's space
};

// At most cellsPerAxis^3 pieces (cellsPerAxis is clamped to 1..8). The source must be valid
// (Mesh::validate); an invalid or empty mesh gives no pieces.
std::vector<MeshPiece> splitMeshIntoCells(const Mesh& source, int cellsPerAxis);

}  // namespace rh
