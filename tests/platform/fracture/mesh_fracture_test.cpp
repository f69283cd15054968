// The mesh fracture: cutting a mesh into cell pieces, and breaking a tagged object into
// physical fragments that fly apart and are cleaned up.

#include "platform/fracture/mesh_fracture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/fracture/fracture_tag.h"
#include "platform/fracture/mesh_split.h"
#include "platform/log/log.h"
#include "platform/math/mathx.h"
#include "platform/media/material.h"
#include "platform/media/mesh_renderer.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/rigidbody.h"

namespace rh {
namespace {

constexpr double kFrame = 0.02;

// Numbers the cells with x running fastest: index = x + n * (y + n * z). With n = 2, cell (1, 0,
// 1) goes through 1, then 1 * 2 + 0 = 2, then 2 * 2 + 1 = 5. The test works out cells this way
// itself, to check the splitter independently.
int cellIndex(const glm::vec3& p, const MeshBounds& b, int n) {
  int index = 0;
  for (int axis = 2; axis >= 0; --axis) {
    const float size = b.max[axis] - b.min[axis];
    // A flat axis has size 0 and would divide by zero, so all its points go to layer 0.
    int i = size > 0.0f ? static_cast<int>((p[axis] - b.min[axis]) / size * n) : 0;
    // A point exactly on the upper bound gives i = n, one past the last cell, and belongs to cell
    // n - 1.
    i = std::clamp(i, 0, n - 1);
    index = index * n + i;
  }
  return index;
}

// A cell without triangles gives no piece. A sphere cut in 2 per axis fills all 2 * 2 * 2 = 8
// cells; cut in 3 it fills 27 less the hollow centre, 26. The flat plane fills 2 * 2 = 4.
TEST(MeshSplit, PiecesAreWholeCellsThatTogetherHoldEveryTriangle) {
  struct Case {
    const char* mesh;
    int cells;
    size_t expectedPieces;
  };
  const Case cases[] = {
      {"Sphere", 2, 8}, {"Sphere", 1, 1}, {"Sphere", 3, 26},  // the centre cell is hollow
      {"Plane", 2, 4},                                        // flat: one layer of cells
      {"Sphere", 0, 1},                                       // clamped up to 1
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mesh) + " x" + std::to_string(c.cells));
    const std::shared_ptr<Mesh> source = Mesh::makeNamed(c.mesh);
    ASSERT_NE(source, nullptr);
    MeshBounds bounds;
    // Both corners start from a real vertex. Starting from zero would wrongly pull the origin into
    // the bounds of a mesh that does not contain it.
    bounds.min = bounds.max = source->vertices.front();
    for (const glm::vec3& v : source->vertices) {
      bounds.min = glm::min(bounds.min, v);
      bounds.max = glm::max(bounds.max, v);
    }
    // Follows the splitter's own clamping. cellIndex needs n of at least 1, because with 0 its
    // clamp would have an upper limit of -1.
    const int n = std::max(c.cells, 1);
    const std::vector<MeshPiece> pieces = splitMeshIntoCells(*source, c.cells);
    EXPECT_EQ(pieces.size(), c.expectedPieces);
    size_t triangles = 0;
    std::set<int> cellsUsed;
    for (const MeshPiece& piece : pieces) {
      const Mesh& m = *piece.mesh;
      EXPECT_EQ(m.validate(), "");
      // Texture coordinates are all or nothing: one for each vertex if the source has them,
      // otherwise none.
      EXPECT_EQ(m.uvs.size(), source->uvs.empty() ? 0u : m.vertices.size());
      EXPECT_NEAR(glm::length(m.bounds.center()), 0.0f, 1e-5f) << "recentred on the piece";
      triangles += m.triangleCount();
      std::set<int> cells;
      for (size_t t = 0; t < m.triangleCount(); ++t) {
        // Piece vertices are relative to the piece's centre, so adding the centre brings the
        // centroid back into the source's space, where `bounds` applies. A triangle that crosses a
        // border still counts for one cell, the one its centroid is in.
        const glm::vec3 centroid =
            (m.vertices[m.indices[3 * t]] + m.vertices[m.indices[3 * t + 1]] +
             m.vertices[m.indices[3 * t + 2]]) /
                3.0f +
            piece.centre;
        cells.insert(cellIndex(centroid, bounds, n));
      }
      EXPECT_EQ(cells.size(), 1u) << "one cell per piece";
      EXPECT_TRUE(cellsUsed.insert(*cells.begin()).second) << "and one piece per cell";
    }
    // Together with one piece per cell, an equal total shows that no triangle was lost, doubled or
    // cut in two.
    EXPECT_EQ(triangles, source->triangleCount());
  }
}

TEST(MeshSplit, AnInvalidMeshGivesNoPieces) {
  Mesh broken;
  broken.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  broken.normals = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
  // Index 7 points past the three vertices, so the mesh is invalid although its arrays are
  // otherwise well formed.
  broken.indices = {0, 1, 7};
  EXPECT_TRUE(splitMeshIntoCells(broken, 2).empty());
  EXPECT_TRUE(splitMeshIntoCells(Mesh{}, 2).empty());
}

class MeshFractureTest : public ::testing::Test {
 protected:
  // The pot is moved, rotated and scaled, so fragments placed without the full transform would
  // miss its bounds and centre. The engine owns the object; the caller gets only a reference.
  SceneObject& buildPot(const std::string& tag = std::string(kFracturableTag)) {
    SceneObject& o = engine.createObject("Pot");
    o.setTag(tag);
    o.transform().setPosition({1.0f, 2.0f, 3.0f});
    o.transform().setRotation(eulerDegreesToQuat({0.0f, 30.0f, 10.0f}));
    o.transform().setLocalScale(glm::vec3(2.0f));
    o.addComponent<MeshFilter>()->mesh = Mesh::makeNamed("Sphere");
    o.addComponent<MeshRenderer>()->materials = {Material::makeNamed("clay")};
    o.addComponent<BoxCollider>();
    o.addComponent<Rigidbody>();
    return o;
  }

  // Declared before the engine, so it is built first and destroyed last, and also captures what
  // the engine logs while it is torn down.
  ScopedLogCapture log;
  Engine engine;
};

TEST_F(MeshFractureTest, FragmentsAreRealBodiesFlyingOutFromTheCentreAndTheOriginalIsHidden) {
  SceneObject& pot = buildPot();
  MeshBounds potBounds;
  // Measured while the pot is still whole, for comparison with the joined bounds of the fragments.
  ASSERT_TRUE(pot.getComponent<MeshRenderer>()->worldBounds(potBounds));
  FractureSettings settings;
  settings.totalMass = 4.0f;
  settings.burstSpeed = 5.0f;
  const std::vector<ObjectRef> fragments = explodeIntoFragments(pot, settings);
  ASSERT_EQ(fragments.size(), 8u);

  const glm::vec3 centre = pot.transform().position();
  MeshBounds together;
  float mass = 0.0f;
  for (const ObjectRef& f : fragments) {
    ASSERT_TRUE(f);
    SCOPED_TRACE(f->name());
    ASSERT_NE(f->getComponent<MeshFilter>(), nullptr);
    EXPECT_NE(f->getComponent<MeshFilter>()->mesh, nullptr);
    ASSERT_NE(f->getComponent<MeshRenderer>(), nullptr);
    EXPECT_EQ(f->getComponent<MeshRenderer>()->materials,
              pot.getComponent<MeshRenderer>()->materials);
    // Either kind of collider will do; the test does not fix which one a fragment gets.
    EXPECT_TRUE(f->getComponent<MeshCollider>() || f->getComponent<BoxCollider>());
    auto* body = f->getComponent<Rigidbody>();
    ASSERT_NE(body, nullptr);
    mass += body->mass();
    const glm::vec3 out = f->transform().position() - centre;
    // A dot product of unit vectors above 0.999 allows under 3 degrees between the velocity and
    // the line from the pot's centre to the fragment.
    EXPECT_GT(glm::dot(glm::normalize(body->velocity()), glm::normalize(out)), 0.999f);
    EXPECT_NEAR(glm::length(body->velocity()), 5.0f, 1e-3f);
    MeshBounds b;
    ASSERT_TRUE(f->getComponent<MeshRenderer>()->worldBounds(b));
    // The first fragment sets the box and the others widen it, so the default bounds of `together`
    // have no influence.
    together.min = f == fragments.front() ? b.min : glm::min(together.min, b.min);
    together.max = f == fragments.front() ? b.max : glm::max(together.max, b.max);
  }
  EXPECT_NEAR(mass, 4.0f, 1e-3f);
  EXPECT_NEAR(glm::distance(together.min, potBounds.min), 0.0f, 1e-3f) << "pieces fill the pot";
  EXPECT_NEAR(glm::distance(together.max, potBounds.max), 0.0f, 1e-3f);

  EXPECT_FALSE(pot.getComponent<MeshRenderer>()->enabled());
  EXPECT_FALSE(pot.getComponent<BoxCollider>()->enabled());
  EXPECT_TRUE(pot.getComponent<Rigidbody>()->isKinematic()) << "it must not fall for ever";

  const float before = glm::distance(fragments[0]->transform().position(), centre);
  engine.runFrames(5, kFrame);
  // Five frames of 0.02 s at speed 5 carry a fragment about 0.5 outwards. Asking for 0.3 leaves
  // room for other effects on its motion.
  EXPECT_GT(glm::distance(fragments[0]->transform().position(), centre), before + 0.3f);
}

TEST_F(MeshFractureTest, FragmentsAreDestroyedAfterTheirLifetime) {
  SceneObject& pot = buildPot();
  FractureSettings settings;
  settings.fragmentLifetime = 2.0f;
  const std::vector<ObjectRef> fragments = explodeIntoFragments(pot, settings);
  ASSERT_FALSE(fragments.empty());
  engine.runFrames(95, kFrame);  // 1.9 s
  for (const ObjectRef& f : fragments) EXPECT_TRUE(f);
  // This brings the total to 105 frames, or 2.1 s, just past the lifetime of 2 s, and the handles
  // must now be empty.
  engine.runFrames(10, kFrame);
  for (const ObjectRef& f : fragments) EXPECT_FALSE(f);
  EXPECT_NE(engine.find("Pot"), nullptr) << "the original is its owner's to remove";
}

TEST_F(MeshFractureTest, ObjectsWithoutTheTagOrAMeshAreRefused) {
  SceneObject& plain = buildPot("Untagged");
  EXPECT_TRUE(explodeIntoFragments(plain).empty());
  EXPECT_TRUE(
      log->contains("Mesh fracture: \"Pot\" does not carry the \"Fracturable\" tag; not broken"));
  EXPECT_TRUE(plain.getComponent<MeshRenderer>()->enabled());

  SceneObject& empty = engine.createObject("Ghost");
  // The object carries the tag but no mesh filter, so it passes the tag check and is refused for
  // its missing mesh.
  empty.setTag(std::string(kFracturableTag));
  EXPECT_TRUE(explodeIntoFragments(empty).empty());
  EXPECT_TRUE(log->contains("Mesh fracture: \"Ghost\" has no mesh to break; not broken"));

  SceneObject& pot = buildPot();
  FractureSettings bad;
  // Zero cells are refused here, while splitMeshIntoCells raises them to 1. The pot itself is
  // breakable, so only the settings can be the reason, and its renderer must stay on.
  bad.cellsPerAxis = 0;
  EXPECT_TRUE(explodeIntoFragments(pot, bad).empty());
  EXPECT_TRUE(log->containsSubstring("bad settings"));
  EXPECT_TRUE(pot.getComponent<MeshRenderer>()->enabled());
}

}  // namespace
}  // namespace rh
