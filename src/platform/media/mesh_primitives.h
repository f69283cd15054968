#pragma once
// The built-in shapes, centred on the origin, with outward normals and counter-clockwise front
// faces (see mesh.h):
//   cube      1 x 1 x 1
//   sphere    radius 0.5
//   cylinder  radius 0.5, 2 high along Y, capped
//   capsule   radius 0.5, 2 high along Y (hemispherical ends)
//   plane     10 x 10 in XZ, facing +Y, 10 x 10 cells
//   quad      1 x 1 in XY, facing -Z (towards a camera looking along +Z)

#include <memory>

#include "platform/media/mesh.h"

namespace rh {

std::shared_ptr<Mesh> makeCubeMesh();
std::shared_ptr<Mesh> makeSphereMesh(int segments = 24, int rings = 16);
std::shared_ptr<Mesh> makeCylinderMesh(int segments = 24);
std::shared_ptr<Mesh> makeCapsuleMesh(int segments = 24, int ringsPerCap = 8);
std::shared_ptr<Mesh> makePlaneMesh(int cells = 10);
std::shared_ptr<Mesh> makeQuadMesh();

}  // namespace rh
