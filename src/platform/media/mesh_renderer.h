#pragma once
// What a renderer draws for an object: the mesh (MeshFilter) and how (MeshRenderer), or a
// skinned mesh that deforms with a bone hierarchy (SkinnedMeshRenderer). Materials pair with the
// mesh's sub-meshes in order; this model has one sub-mesh, so the first material is the main one.

#include <memory>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/handle.h"
#include "platform/media/material.h"
#include "platform/media/mesh.h"

namespace rh {

class MeshFilter : public Component {
 public:
  std::shared_ptr<Mesh> mesh;

  static void describe(FieldTable<MeshFilter>& f) { f.field("mesh", &MeshFilter::mesh); }
};

class MeshRenderer : public Component {
 public:
  std::vector<std::shared_ptr<Material>> materials;
  bool castShadows = true;
  bool receiveShadows = true;

  // The first material, or null.
  std::shared_ptr<Material> sharedMaterial() const;
  // A material this renderer owns alone: the first call per slot swaps the shared material
  // for a unique copy, so edits affect only this object. Null for a slot without a material.
  std::shared_ptr<Material> uniqueMaterial(size_t slot = 0);
  // The world-space box of the object's MeshFilter mesh; false without one.
  bool worldBounds(MeshBounds& out) const;

  static void describe(FieldTable<MeshRenderer>& f);

 private:
  std::vector<const Material*> madeHere_;  // instances this renderer created, by address
};

class SkinnedMeshRenderer : public Component {
 public:
  std::shared_ptr<Mesh> sharedMesh;
  std::vector<std::shared_ptr<Material>> materials;
  ObjectRef rootBone;
  bool castShadows = true;

  static void describe(FieldTable<SkinnedMeshRenderer>& f) {
    f.field("sharedMesh", &SkinnedMeshRenderer::sharedMesh);
    f.field("materials", &SkinnedMeshRenderer::materials);
    f.field("rootBone", &SkinnedMeshRenderer::rootBone);
    f.field("castShadows", &SkinnedMeshRenderer::castShadows);
  }
};

}  // namespace rh
