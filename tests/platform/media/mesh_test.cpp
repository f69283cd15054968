// Built-in meshes: outward normals, counter-clockwise front faces, closed surfaces and bounds.

#include "platform/media/mesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "media_test_support.h"
#include "platform/media/camera.h"
#include "platform/media/mesh_primitives.h"

namespace rh::media_test {
namespace {

// One row per built-in mesh: the name to ask for and the bounds expected in the mesh's own space.
// The closed flag decides whether face directions are tested against the centre or against
// flatNormal.
struct PrimitiveCase {
  const char* name;
  glm::vec3 min;
  glm::vec3 max;
  bool closed;
  glm::vec3 flatNormal;  // every face normal, for flat shapes; zero for solids
};

// Solids first: the closure test takes the first four.
const PrimitiveCase kPrimitives[] = {
    {"Cube", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true, {}},
    {"Sphere", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true, {}},
    {"Cylinder", {-0.5f, -1.0f, -0.5f}, {0.5f, 1.0f, 0.5f}, true, {}},
    {"Capsule", {-0.5f, -1.0f, -0.5f}, {0.5f, 1.0f, 0.5f}, true, {}},
    {"Plane", {-5.0f, 0.0f, -5.0f}, {5.0f, 0.0f, 5.0f}, false, {0, 1, 0}},
    {"Quad", {-0.5f, -0.5f, 0.0f}, {0.5f, 0.5f, 0.0f}, false, {0, 0, -1}},
};

class PrimitiveTest : public ::testing::TestWithParam<PrimitiveCase> {
 protected:
  // A fatal failure in SetUp keeps the test body from running, so the tests can use the mesh
  // without a null check.
  void SetUp() override {
    mesh = Mesh::makeNamed(GetParam().name);
    ASSERT_NE(mesh, nullptr);
  }
  // Looks a corner up through the index list: corner 1 of triangle 2 is entry 2 * 3 + 1 = 7, which
  // names the vertex to read.
  glm::vec3 v(size_t triangle, int corner) const {
    return mesh->vertices[mesh->indices[triangle * 3 + static_cast<size_t>(corner)]];
  }
  std::shared_ptr<Mesh> mesh;
};

TEST_P(PrimitiveTest, ArraysFitAndBoundsAreTheShapesSize) {
  // validate reports problems as text, so an empty string means the arrays fit together.
  EXPECT_EQ(mesh->validate(), "");
  EXPECT_EQ(mesh->name(), GetParam().name);
  EXPECT_GT(mesh->triangleCount(), 0u);
  EXPECT_EQ(mesh->uvs.size(), mesh->vertices.size());
  EXPECT_NEAR(glm::distance(mesh->bounds.min, GetParam().min), 0.0f, 1e-5f);
  EXPECT_NEAR(glm::distance(mesh->bounds.max, GetParam().max), 0.0f, 1e-5f);
  for (const glm::vec2& uv : mesh->uvs) {
    EXPECT_TRUE(uv.x >= 0.0f && uv.x <= 1.0f && uv.y >= 0.0f && uv.y <= 1.0f);
  }
  // Vertices are marked through the indices; one left false would be stored without ever being
  // drawn.
  std::vector<bool> used(mesh->vertices.size(), false);
  for (uint32_t i : mesh->indices) used[i] = true;
  EXPECT_EQ(std::count(used.begin(), used.end(), false), 0) << "vertices no triangle uses";
}

TEST_P(PrimitiveTest, FrontFacesPointOutwardAndAgreeWithVertexNormals) {
  const glm::vec3 centre = mesh->bounds.center();
  for (size_t t = 0; t < mesh->triangleCount(); ++t) {
    const glm::vec3 a = v(t, 0), b = v(t, 1), c = v(t, 2);
    // The normal's direction follows from the corner order, so a triangle wound the wrong way
    // shows up as a flipped normal. The length is checked first because a collapsed triangle has
    // no usable direction.
    const glm::vec3 n = faceNormal(a, b, c);
    ASSERT_NEAR(glm::length(n), 1.0f, 1e-4f) << "degenerate triangle " << t;
    if (GetParam().closed) {
      // Every built-in solid is convex, so outward means away from the centre.
      EXPECT_GT(glm::dot(n, (a + b + c) / 3.0f - centre), 0.0f) << "triangle " << t;
    } else {
      // A flat shape's centre lies in its own plane, so the outward test would give 0 here; the
      // normal is compared with the table instead.
      EXPECT_NEAR(glm::distance(n, GetParam().flatNormal), 0.0f, 1e-5f) << "triangle " << t;
    }
    for (int k = 0; k < 3; ++k) {
      const glm::vec3& vn = mesh->normals[mesh->indices[t * 3 + static_cast<size_t>(k)]];
      EXPECT_NEAR(glm::length(vn), 1.0f, 1e-4f);
      // Only the same side is required, not equality, since smooth vertex normals on curved shapes
      // differ from the normal of each flat face.
      EXPECT_GT(glm::dot(vn, n), 0.0f) << "triangle " << t << " corner " << k;
    }
  }
}

using SolidTest = PrimitiveTest;

// In a closed surface with consistent winding, two triangles meet at each edge and walk it in
// opposite directions. A tetrahedron, for example, has 12 directed edges that pair up into 6.
TEST_P(SolidTest, IsClosedWithEveryEdgeSharedByOppositeWindings) {
  // Weld corners by position (seams and poles repeat positions with other normals or uvs).
  auto key = [](const glm::vec3& p) {
    // Coordinates are rounded to steps of 0.0001, so 0.5 becomes 5000 and tiny float differences
    // vanish. Corners that are meant to be distinct must lie further apart than that.
    return std::make_tuple(std::lround(p.x * 1e4f), std::lround(p.y * 1e4f),
                           std::lround(p.z * 1e4f));
  };
  using Key = decltype(key(glm::vec3()));
  std::map<std::pair<Key, Key>, int> directed;
  for (size_t t = 0; t < mesh->triangleCount(); ++t) {
    // The remainder closes the loop: the edges run 0 to 1, 1 to 2 and 2 back to 0.
    for (int k = 0; k < 3; ++k) ++directed[{key(v(t, k)), key(v(t, (k + 1) % 3))}];
  }
  for (const auto& [edge, count] : directed) {
    ASSERT_EQ(count, 1) << "an edge is walked twice the same way";
    ASSERT_EQ(directed.count({edge.second, edge.first}), 1u) << "an open edge";
  }
}

TEST_P(PrimitiveTest, FacesTowardsACameraWindCounterClockwiseOnScreen) {
  Engine engine;
  auto* camera = engine.createObject("Eye").addComponent<Camera>();
  const glm::vec2 screen(640, 480);
  // The Quad faces -Z, so the first eye sees its front and the other two its back. This covers
  // both outcomes of the comparison below.
  for (const glm::vec3 eye :
       {glm::vec3(0.3f, 0.7f, -4), glm::vec3(-3, 2.5f, 2), glm::vec3(0.5f, 5, 1.5f)}) {
    // The position is set first because the direction to the origin depends on it.
    camera->transform().setPosition(eye);
    camera->transform().lookAt(glm::vec3(0));
    for (size_t t = 0; t < mesh->triangleCount(); ++t) {
      const glm::vec3 a = v(t, 0), b = v(t, 1), c = v(t, 2);
      // This is the eye's signed distance from the triangle's plane, positive on the front side.
      // Near zero the triangle projects to almost a line, and rounding could decide its winding.
      const float facing = glm::dot(faceNormal(a, b, c), eye - a);
      if (std::abs(facing) < 1e-3f) continue;  // edge-on
      const glm::vec3 pa = camera->worldToScreenPoint(a, screen);
      const glm::vec3 pb = camera->worldToScreenPoint(b, screen);
      const glm::vec3 pc = camera->worldToScreenPoint(c, screen);
      // The z of a screen point is compared as depth. The Plane extends 5 units each way beneath
      // the eyes, so some of its corners fall behind them, where projection no longer preserves
      // the winding.
      if (std::min({pa.z, pb.z, pc.z}) < camera->nearClip) continue;  // (partly) behind the eye
      const glm::vec2 sa(pa), sb(pb), sc(pc);
      const glm::vec2 ab = sb - sa, ac = sc - sa;
      // This is twice the triangle's area with a sign: ab = (1, 0) and ac = (0, 1) give 1, and
      // swapping b and c gives -1.
      const float signedArea = ab.x * ac.y - ab.y * ac.x;  // > 0: counter-clockwise, y up
      EXPECT_EQ(signedArea > 0.0f, facing > 0.0f) << "triangle " << t;
    }
  }
}

// GoogleTest accepts only letters, digits and underscores in these names and needs them to be
// unique, so names in the table must keep to that.
std::string caseName(const ::testing::TestParamInfo<PrimitiveCase>& info) {
  return info.param.name;
}
INSTANTIATE_TEST_SUITE_P(BuiltIns, PrimitiveTest, ::testing::ValuesIn(kPrimitives), caseName);
// The end pointer is exclusive, so rows 0 to 3 run and Plane and Quad are left out. A new solid
// must go before Plane, with the 4 raised to match.
INSTANTIATE_TEST_SUITE_P(BuiltIns, SolidTest, ::testing::ValuesIn(kPrimitives, kPrimitives + 4),
                         caseName);

TEST(MeshTest, NamesIgnoreCaseBoxIsTheCubeAndUnknownNamesWarn) {
  ScopedLogCapture log;
  auto box = Mesh::makeNamed("Box");
  auto cube = Mesh::makeNamed("cube");
  ASSERT_NE(box, nullptr);
  ASSERT_NE(cube, nullptr);
  EXPECT_EQ(box->vertices, cube->vertices);
  EXPECT_EQ(Mesh::makeNamed("Teapot"), nullptr);
  EXPECT_TRUE(log->containsSubstring("No mesh named \"Teapot\""));
  // Asking the registry twice must give the same instance, so this compares pointers, while the
  // box and cube above are compared by their vertices.
  EXPECT_EQ(AssetRegistry<Mesh>::get("Sphere"), AssetRegistry<Mesh>::get("Sphere"));
}

TEST(MeshTest, ValidateNamesWhatIsWrong) {
  auto mesh = makeQuadMesh();
  // The quad starts with 6 indices, so one more makes 7. Adding two more below brings the count to
  // 9, which divides by 3, and only then is the bad index at position 6 reported.
  mesh->indices.push_back(99);
  EXPECT_EQ(mesh->validate(), "7 indices is not a whole number of triangles");
  mesh->indices.insert(mesh->indices.end(), {0, 1});
  EXPECT_EQ(mesh->validate(), "index 6 (99) is past the last vertex");
  mesh = makeQuadMesh();
  mesh->normals.pop_back();
  EXPECT_EQ(mesh->validate(), "3 normals for 4 vertices");
}

TEST(MeshTest, RecalculatedNormalsMatchTheGeneratedOnes) {
  auto sphere = makeSphereMesh(16, 12);
  // This has to be a copy, because recalculateNormals overwrites the mesh's own array.
  const std::vector<glm::vec3> generated = sphere->normals;
  sphere->recalculateNormals();
  // Seam and pole copies only see their own side's faces, so allow some slack there.
  for (size_t i = 0; i < generated.size(); ++i) {
    // Both normals have unit length, so a dot product of 0.7 allows about 45 degrees between them.
    EXPECT_GT(glm::dot(generated[i], sphere->normals[i]), 0.7f) << i;
  }
}

TEST(MeshTest, TransformedBoundsEncloseTheMovedCorners) {
  const MeshBounds box{{-1, -1, -1}, {1, 2, 1}};
  glm::mat4 m(1.0f);
  m[3] = glm::vec4(10, 0, 0, 1);
  const MeshBounds moved =
      box.transformed(m * glm::mat4_cast(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1))));
  EXPECT_NEAR(glm::distance(moved.min, glm::vec3(8, -1, -1)), 0.0f, 1e-5f);
  EXPECT_NEAR(glm::distance(moved.max, glm::vec3(11, 1, 1)), 0.0f, 1e-5f);
  EXPECT_TRUE(moved.contains(glm::vec3(10, 0, 0)));
  EXPECT_FALSE(moved.contains(glm::vec3(0, 0, 0)));
}

}  // namespace
}  // namespace rh::media_test
