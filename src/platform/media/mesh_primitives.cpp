#include "platform/media/mesh_primitives.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>
#include <vector>

namespace rh {
namespace {

// Appends vertices and front faces; every shape below is built from these two calls.
class MeshBuilder {
 public:
  uint32_t vertex(const glm::vec3& p, const glm::vec3& n, const glm::vec2& uv) {
    mesh_->vertices.push_back(p);
    mesh_->normals.push_back(n);
    mesh_->uvs.push_back(uv);
    return static_cast<uint32_t>(mesh_->vertices.size() - 1);
  }
  void triangle(uint32_t a, uint32_t b, uint32_t c) {
    mesh_->indices.insert(mesh_->indices.end(), {a, b, c});
  }
  // Corners counter-clockwise seen from outside: bottom-left, bottom-right, top-right, top-left.
  void quad(uint32_t bl, uint32_t br, uint32_t tr, uint32_t tl) {
    triangle(bl, br, tr);
    triangle(bl, tr, tl);
  }
  // A flat rectangle facing `normal`, with `up` along its height. Seen from outside (looking
  // against the normal) right is cross(normal, up) in this left-handed frame.
  void face(const glm::vec3& center, const glm::vec3& normal, const glm::vec3& up,
            glm::vec2 halfSize) {
    const glm::vec3 right = glm::cross(normal, up) * halfSize.x;
    const glm::vec3 u = up * halfSize.y;
    quad(vertex(center - right - u, normal, {0, 0}), vertex(center + right - u, normal, {1, 0}),
         vertex(center + right + u, normal, {1, 1}), vertex(center - right + u, normal, {0, 1}));
  }
  std::shared_ptr<Mesh> finish() {
    mesh_->recalculateBounds();
    return std::move(mesh_);
  }

 private:
  std::shared_ptr<Mesh> mesh_ = std::make_shared<Mesh>();
};

struct Ring {
  float theta;    // angle from the top pole
  float yOffset;  // shifts hemispheres apart for capsules
};

// A surface of revolution around Y from the top pole to the bottom pole: rings of constant
// theta, joined by quads (triangles at the poles). Positions are (sin t cos p, cos t, sin t sin p)
// times the radius, so increasing p runs to the right seen from outside.
std::shared_ptr<Mesh> latLongSolid(float radius, const std::vector<Ring>& rings, int segments) {
  MeshBuilder b;
  const int ringCount = static_cast<int>(rings.size());
  std::vector<uint32_t> row(static_cast<size_t>(ringCount * (segments + 1)));
  const float yMin = rings.back().yOffset - radius;
  const float yMax = rings.front().yOffset + radius;
  for (int i = 0; i < ringCount; ++i) {
    const float st = std::sin(rings[i].theta), ct = std::cos(rings[i].theta);
    const bool pole = i == 0 || i == ringCount - 1;
    // A pole has one vertex per segment (each with the u of its segment's middle); other rings
    // repeat their first vertex at the seam for the u = 1 texture edge.
    for (int j = 0; j < (pole ? segments : segments + 1); ++j) {
      const float u = (static_cast<float>(j) + (pole ? 0.5f : 0.0f)) / segments;
      const float phi = glm::two_pi<float>() * u;
      const glm::vec3 n = pole ? glm::vec3(0.0f, ct > 0.0f ? 1.0f : -1.0f, 0.0f)
                               : glm::vec3(st * std::cos(phi), ct, st * std::sin(phi));
      const glm::vec3 p = n * radius + glm::vec3(0.0f, rings[i].yOffset, 0.0f);
      row[static_cast<size_t>(i * (segments + 1) + j)] =
          b.vertex(p, n, {u, (p.y - yMin) / (yMax - yMin)});
    }
  }
  auto at = [&](int i, int j) { return row[static_cast<size_t>(i * (segments + 1) + j)]; };
  for (int i = 0; i + 1 < ringCount; ++i) {
    for (int j = 0; j < segments; ++j) {
      if (i == 0) {
        b.triangle(at(1, j), at(1, j + 1), at(0, j));  // the top pole
      } else if (i + 2 == ringCount) {
        b.triangle(at(i + 1, j), at(i, j + 1), at(i, j));  // the bottom pole
      } else {
        b.quad(at(i + 1, j), at(i + 1, j + 1), at(i, j + 1), at(i, j));
      }
    }
  }
  return b.finish();
}

}  // namespace

std::shared_ptr<Mesh> makeCubeMesh() {
  MeshBuilder b;
  const glm::vec3 x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
  for (const glm::vec3& n : {x, -x, y, -y, z, -z}) {
    const glm::vec3 up = std::abs(n.y) > 0.5f ? z : y;
    b.face(n * 0.5f, n, up, {0.5f, 0.5f});
  }
  return b.finish();
}

std::shared_ptr<Mesh> makeSphereMesh(int segments, int rings) {
  segments = std::max(segments, 3);
  rings = std::max(rings, 2);
  std::vector<Ring> list;
  for (int i = 0; i <= rings; ++i) list.push_back({glm::pi<float>() * i / rings, 0.0f});
  return latLongSolid(0.5f, list, segments);
}

std::shared_ptr<Mesh> makeCapsuleMesh(int segments, int ringsPerCap) {
  segments = std::max(segments, 3);
  ringsPerCap = std::max(ringsPerCap, 1);
  const float radius = 0.5f, halfCylinder = 0.5f;  // 2 high in all
  std::vector<Ring> list;
  for (int i = 0; i <= ringsPerCap; ++i) {
    list.push_back({glm::half_pi<float>() * i / ringsPerCap, halfCylinder});
  }
  for (int i = 0; i <= ringsPerCap; ++i) {
    list.push_back(
        {glm::half_pi<float>() * (1.0f + static_cast<float>(i) / ringsPerCap), -halfCylinder});
  }
  return latLongSolid(radius, list, segments);
}

std::shared_ptr<Mesh> makeCylinderMesh(int segments) {
  segments = std::max(segments, 3);
  const float r = 0.5f, h = 1.0f;
  MeshBuilder b;
  std::vector<uint32_t> top, bottom;
  for (int j = 0; j <= segments; ++j) {
    const float u = static_cast<float>(j) / segments;
    const float phi = glm::two_pi<float>() * u;
    const glm::vec3 n(std::cos(phi), 0.0f, std::sin(phi));
    top.push_back(b.vertex(n * r + glm::vec3(0, h, 0), n, {u, 1.0f}));
    bottom.push_back(b.vertex(n * r - glm::vec3(0, h, 0), n, {u, 0.0f}));
  }
  for (int j = 0; j < segments; ++j) b.quad(bottom[j], bottom[j + 1], top[j + 1], top[j]);
  for (const float side : {1.0f, -1.0f}) {
    const glm::vec3 n(0.0f, side, 0.0f);
    const uint32_t centre = b.vertex(n * h, n, {0.5f, 0.5f});
    std::vector<uint32_t> rim;
    for (int j = 0; j <= segments; ++j) {
      const float phi = glm::two_pi<float>() * j / segments;
      const glm::vec2 c(std::cos(phi), std::sin(phi));
      rim.push_back(b.vertex(glm::vec3(c.x * r, side * h, c.y * r), n, c * 0.5f + 0.5f));
    }
    for (int j = 0; j < segments; ++j) {
      // Going round with phi turns counter-clockwise seen from above, clockwise from below.
      if (side > 0.0f) {
        b.triangle(centre, rim[j], rim[j + 1]);
      } else {
        b.triangle(centre, rim[j + 1], rim[j]);
      }
    }
  }
  return b.finish();
}

std::shared_ptr<Mesh> makePlaneMesh(int cells) {
  cells = std::max(cells, 1);
  const float size = 10.0f;
  MeshBuilder b;
  const glm::vec3 n(0.0f, 1.0f, 0.0f);
  for (int i = 0; i <= cells; ++i) {
    for (int j = 0; j <= cells; ++j) {
      const glm::vec2 uv(static_cast<float>(i) / cells, static_cast<float>(j) / cells);
      b.vertex(glm::vec3((uv.x - 0.5f) * size, 0.0f, (uv.y - 0.5f) * size), n, uv);
    }
  }
  // Seen from above (facing +Y with +Z up) right is +X: x runs with i, z with j.
  auto at = [&](int i, int j) { return static_cast<uint32_t>(i * (cells + 1) + j); };
  for (int i = 0; i < cells; ++i) {
    for (int j = 0; j < cells; ++j) b.quad(at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1));
  }
  return b.finish();
}

std::shared_ptr<Mesh> makeQuadMesh() {
  MeshBuilder b;
  b.face(glm::vec3(0.0f), glm::vec3(0, 0, -1), glm::vec3(0, 1, 0), {0.5f, 0.5f});
  return b.finish();
}

}  // namespace rh
