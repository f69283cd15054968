/*
 * Keeps one set of GL objects per mesh and hands it out for drawing. A lookup in get() is answered
 * from the map while owner and revision match; otherwise the mesh is validated and passed to
 * upload(), which interleaves its vertices in a scratch buffer reused between uploads. Both
 * dropUnused() and the destructor free through release(). Uploading and releasing need the GL
 * context current, so the cache has to go before the context does.
 */
#include "platform/window/gpu_mesh_cache.h"

#include <cstddef>

#include "platform/log/log.h"

namespace rh {
namespace {

// At 4 bytes a float this makes a 32-byte stride, with the normal at byte 12 and the uv at byte
// 24. The writes and attribute offsets in upload() must change together with it.
constexpr int kFloatsPerVertex = 8;  // position 3, normal 3, uv 2

const void* offset(size_t bytes) {
  return reinterpret_cast<const void*>(bytes);
}

}  // namespace

GpuMeshCache::~GpuMeshCache() {
  for (auto& [mesh, gpu] : meshes_) release(gpu);
}

// Zeroing the names matters as much as deleting them: upload() takes a zero vao to mean that new
// objects must be generated.
void GpuMeshCache::release(GpuMesh& gpu) {
  if (gpu.vao) glDeleteVertexArrays(1, &gpu.vao);
  if (gpu.vertexBuffer) glDeleteBuffers(1, &gpu.vertexBuffer);
  if (gpu.indexBuffer) glDeleteBuffers(1, &gpu.indexBuffer);
  gpu.vao = gpu.vertexBuffer = gpu.indexBuffer = 0;
}

// The returned pointer refers into the map, whose elements stay put when it grows, so it holds
// until dropUnused() erases the entry.
const GpuMesh* GpuMeshCache::get(const std::shared_ptr<Mesh>& mesh) {
  if (!mesh) return nullptr;
  auto it = meshes_.find(mesh.get());
  if (it != meshes_.end()) {
    GpuMesh& gpu = it->second;
    // The same address with another owner is a new mesh that reuses freed memory.
    const bool sameMesh = gpu.source.lock() == mesh;
    if (sameMesh && gpu.revision == mesh->revision) return gpu.broken ? nullptr : &gpu;
  } else {
    it = meshes_.emplace(mesh.get(), GpuMesh{}).first;
  }
  GpuMesh& gpu = it->second;
  // Owner and revision are recorded before validation, so a bad mesh is logged once per revision
  // and not on each lookup.
  gpu.source = mesh;
  gpu.revision = mesh->revision;
  const std::string problem = mesh->validate();
  if (!problem.empty()) {
    Log::warning("Renderer: mesh \"" + mesh->name() + "\" not drawn: " + problem);
    release(gpu);
    gpu.broken = true;
    return nullptr;
  }
  gpu.broken = false;
  upload(*mesh, gpu);
  return &gpu;
}

void GpuMeshCache::upload(const Mesh& mesh, GpuMesh& gpu) {
  ++uploads_;
  const size_t count = mesh.vertices.size();
  scratch_.resize(count * kFloatsPerVertex);
  for (size_t i = 0; i < count; ++i) {
    float* v = &scratch_[i * kFloatsPerVertex];
    const glm::vec3& p = mesh.vertices[i];
    const glm::vec3 n = i < mesh.normals.size() ? mesh.normals[i] : glm::vec3(0, 1, 0);
    const glm::vec2 uv = i < mesh.uvs.size() ? mesh.uvs[i] : glm::vec2(0.0f);
    v[0] = p.x, v[1] = p.y, v[2] = p.z;
    v[3] = n.x, v[4] = n.y, v[5] = n.z;
    v[6] = uv.x, v[7] = uv.y;
  }
  if (!gpu.vao) {
    glGenVertexArrays(1, &gpu.vao);
    glGenBuffers(1, &gpu.vertexBuffer);
    glGenBuffers(1, &gpu.indexBuffer);
  }
  glBindVertexArray(gpu.vao);
  glBindBuffer(GL_ARRAY_BUFFER, gpu.vertexBuffer);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(scratch_.size() * sizeof(float)),
               scratch_.data(), GL_STATIC_DRAW);
  const GLsizei stride = kFloatsPerVertex * sizeof(float);
  glEnableVertexAttribArray(kPosition);
  glVertexAttribPointer(kPosition, 3, GL_FLOAT, GL_FALSE, stride, offset(0));
  glEnableVertexAttribArray(kNormal);
  glVertexAttribPointer(kNormal, 3, GL_FLOAT, GL_FALSE, stride, offset(3 * sizeof(float)));
  glEnableVertexAttribArray(kUv);
  glVertexAttribPointer(kUv, 2, GL_FLOAT, GL_FALSE, stride, offset(6 * sizeof(float)));

  // glVertexAttribPointer stores the buffer bound at that moment, so the instance buffer has to be
  // bound before the matrix attributes are described.
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  const GLsizei instanceStride = sizeof(MeshInstance);
  // A matrix takes one attribute slot per column: model column 2 is slot 5 at byte 32. Divisor 1
  // advances it per instance instead of per vertex.
  for (GLuint c = 0; c < 4; ++c) {
    glEnableVertexAttribArray(kModel + c);
    glVertexAttribPointer(kModel + c, 4, GL_FLOAT, GL_FALSE, instanceStride,
                          offset(offsetof(MeshInstance, model) + c * sizeof(glm::vec4)));
    glVertexAttribDivisor(kModel + c, 1);
  }
  for (GLuint c = 0; c < 3; ++c) {
    glEnableVertexAttribArray(kNormalMatrix + c);
    glVertexAttribPointer(kNormalMatrix + c, 4, GL_FLOAT, GL_FALSE, instanceStride,
                          offset(offsetof(MeshInstance, normal) + c * sizeof(glm::vec4)));
    glVertexAttribDivisor(kNormalMatrix + c, 1);
  }

  // The index buffer binding belongs to the vertex array, so it is made while the array is still
  // bound.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indexBuffer);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint32_t)), mesh.indices.data(),
               GL_STATIC_DRAW);
  gpu.indexCount = static_cast<GLsizei>(mesh.indices.size());
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void GpuMeshCache::dropUnused() {
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    if (it->second.source.expired()) {
      release(it->second);
      it = meshes_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace rh
