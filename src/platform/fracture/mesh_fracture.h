#pragma once
// Breaks a tagged object into physical fragments: its mesh is cut into pieces (mesh_split.h),
// each piece becomes a new scene object with the same materials, a collider and a rigidbody,
// flung out from the object's centre; the original is hidden and stops colliding, and the
// fragments are destroyed after a while. There is no completion callback: the call does all of
// its work at once, and the cleanup is a timed destroy.

#include <vector>

#include "platform/engine/handle.h"

namespace rh {

class SceneObject;

struct FractureSettings {
  int cellsPerAxis = 2;           // the mesh's box is cut into this many cells on each axis
  float totalMass = 1.0f;         // shared among the fragments by their share of triangles
  float burstSpeed = 3.0f;        // m/s, outwards from the object's centre
  float fragmentLifetime = 6.0f;  // seconds of game time until the fragments are destroyed
};

// Needs the fracturable tag (fracture_tag.h) and a MeshFilter with a valid mesh; otherwise
// nothing changes and a log line says why. Returns the fragments (empty when refused).
std::vector<ObjectRef> explodeIntoFragments(SceneObject& object,
                                            const FractureSettings& settings = {});

}  // namespace rh
