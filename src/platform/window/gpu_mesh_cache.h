#pragma once
// Meshes on the GPU: each mesh is uploaded once and kept by its address, and uploaded again
// only when its revision changes (or a new mesh comes to live at a freed one's address).
//
// Every vertex array also reads per-instance data (model and normal matrices) from one shared
// instance buffer, so runs of the same mesh and material draw in one instanced call.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/media/mesh.h"
#include "platform/window/gl_api.h"

namespace rh {

// One instance: the model matrix (4 columns) then the normal matrix (3 columns, padded).
struct MeshInstance {
  glm::vec4 model[4];
  glm::vec4 normal[3];
};

struct GpuMesh {
  GLuint vao = 0;
  GLuint vertexBuffer = 0;
  GLuint indexBuffer = 0;
  GLsizei indexCount = 0;
  uint32_t revision = 0;
  bool broken = false;  // failed validation: never drawn
  std::weak_ptr<const Mesh> source;
};

class GpuMeshCache {
 public:
  // Vertex attribute slots shared with the mesh shader.
  static constexpr GLuint kPosition = 0, kNormal = 1, kUv = 2, kModel = 3, kNormalMatrix = 7;

  explicit GpuMeshCache(GLuint instanceBuffer) : instanceBuffer_(instanceBuffer) {}
  ~GpuMeshCache();
  GpuMeshCache(const GpuMeshCache&) = delete;
  GpuMeshCache& operator=(const GpuMeshCache&) = delete;

  // The GPU copy of `mesh`, uploaded now if new or changed; null for a mesh that cannot be drawn
  // (reported once).
  const GpuMesh* get(const std::shared_ptr<Mesh>& mesh);
  // Frees the copies of meshes that no longer exist.
  void dropUnused();
  size_t size() const { return meshes_.size(); }
  uint64_t uploadCount() const { return uploads_; }

 private:
  void upload(const Mesh& mesh, GpuMesh& gpu);
  static void release(GpuMesh& gpu);

  GLuint instanceBuffer_;
  std::unordered_map<const Mesh*, GpuMesh> meshes_;
  std::vector<float> scratch_;
  uint64_t uploads_ = 0;
};

}  // namespace rh
