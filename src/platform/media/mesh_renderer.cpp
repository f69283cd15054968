/*
 * Gives out an object's materials and its mesh's world-space box, copying a shared material the
 * first time a private one is requested.
 */
#include "platform/media/mesh_renderer.h"

#include <algorithm>

#include "platform/engine/scene_object.h"

namespace rh {

void MeshRenderer::describe(FieldTable<MeshRenderer>& f) {
  f.field("materials", &MeshRenderer::materials);
  f.field("castShadows", &MeshRenderer::castShadows);
  f.field("receiveShadows", &MeshRenderer::receiveShadows);
}

std::shared_ptr<Material> MeshRenderer::sharedMaterial() const {
  return materials.empty() ? nullptr : materials.front();
}

std::shared_ptr<Material> MeshRenderer::uniqueMaterial(size_t slot) {
  if (slot >= materials.size() || !materials[slot]) return nullptr;
  std::shared_ptr<Material>& m = materials[slot];
  // Compares addresses instead of asking isInstance(), so an instance made by another renderer is
  // still copied. m refers to the slot itself, so assigning it also changes what sharedMaterial()
  // returns for slot 0.
  if (std::find(madeHere_.begin(), madeHere_.end(), m.get()) == madeHere_.end()) {
    m = Material::createInstance(*m);
    madeHere_.push_back(m.get());
  }
  return m;
}

bool MeshRenderer::worldBounds(MeshBounds& out) const {
  const MeshFilter* filter = object().getComponent<MeshFilter>();
  if (!filter || !filter->mesh) return false;
  out = filter->mesh->bounds.transformed(transform().localToWorld());
  return true;
}

}  // namespace rh
