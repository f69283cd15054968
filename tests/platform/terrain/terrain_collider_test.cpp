// A terrain raised by its height map and the collider made from it: what the pieces draw and
// what a ray down hits are the same surface, at grid points, inside cells and across the
// triangles' diagonals; a missing or unusable map leaves the ground flat; a big map is drawn in
// pieces and only the pieces the mask paints on are drawn blended.

#include "platform/terrain/terrain_collider.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/log/log.h"
#include "platform/media/material.h"
#include "platform/media/mesh.h"
#include "platform/media/terrain.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "support/terrain_height.h"

namespace rh {
namespace {

using test::drawnHeight;

constexpr double kFrame = 1.0 / 60;
const glm::vec3 kDown(0.0f, -1.0f, 0.0f);

// A height map of `width` x `height` pixels whose rise (0..65535) at pixel (x, y) is `rise`.
template <class Rise>
std::shared_ptr<Texture> heightMap(int width, int height, Rise rise) {
  auto map = std::make_shared<Texture>();
  map->setName("test height map");
  map->width = width;
  map->height = height;
  map->rgba.assign(static_cast<size_t>(width) * height * 4, 255);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const int v = rise(x, y);
      const size_t at = (static_cast<size_t>(y) * width + x) * 4;
      map->rgba[at] = static_cast<uint8_t>(v >> 8);
      map->rgba[at + 1] = static_cast<uint8_t>(v & 0xFF);
      map->rgba[at + 2] = 0;
    }
  }
  return map;
}

class TerrainColliderTest : public ::testing::Test {
 protected:
  // An 8 x 8 m terrain from (-4, 1, -4), 4 m at full rise, on a 5 x 5 map (2 m cells): a ridge
  // along z through the middle column, a peak in the centre and one pixel of low byte only.
  Terrain& addTerrain(std::shared_ptr<Texture> map) {
    SceneObject& o = engine.createObject("Ground");
    o.transform().setPosition({-4, 1, -4});
    Terrain* t = o.addComponent<Terrain>();
    t->size = {8, 8};
    t->height = 4;
    t->layers = {{nullptr, {2, 2}}};
    t->heightMap = std::move(map);
    o.addComponent<TerrainCollider>();
    engine.runFrames(1, kFrame);
    return *t;
  }
  static std::shared_ptr<Texture> ridgeMap() {
    return heightMap(5, 5, [](int x, int y) {
      if (x == 2 && y == 2) return 65535;  // the peak
      if (x == 2) return 32768;            // the ridge
      if (x == 4 && y == 0) return 255;    // low byte only (the far right corner)
      return 0;
    });
  }

  std::optional<float> hitHeight(glm::vec2 at) {
    RaycastHit hit;
    if (!world.raycast({{at.x, 30, at.y}, kDown}, 60, hit)) return std::nullopt;
    return hit.point.y;
  }

  Engine engine;
  PhysicsWorld& world = PhysicsWorld::of(engine);
};

TEST_F(TerrainColliderTest, ARayDownHitsTheDrawnSurfaceWhereverItFalls) {
  Terrain& terrain = addTerrain(ridgeMap());
  struct Case {
    const char* what;
    glm::vec2 at;                 // world x, z
    std::optional<float> height;  // when the point's height is known exactly
  };
  const Case cases[] = {
      {"the peak", {0, 0}, 1.0f + 4.0f},
      {"on the ridge", {0, -2}, 1.0f + 4.0f * 32768 / 65535},
      {"a flat corner", {-4, -4}, 1.0f},
      {"low byte only, by the far right corner", {3.9999f, 3.9999f}, 1.0f + 4.0f * 255 / 65535},
      {"halfway down the ridge's side", {-1, -3}, std::nullopt},
      {"inside a cell by the peak", {0.7f, 0.4f}, std::nullopt},
      {"on a cell's diagonal", {1.0f, -1.0f}, std::nullopt},
      {"across the other way", {-0.6f, 1.3f}, std::nullopt},
      {"near the edge", {3.9f, -3.9f}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::optional<float> drawn = drawnHeight(terrain, c.at);
    const std::optional<float> hit = hitHeight(c.at);
    ASSERT_TRUE(drawn.has_value());
    ASSERT_TRUE(hit.has_value());
    EXPECT_NEAR(*hit, *drawn, 1e-3f);
    if (c.height) {
      EXPECT_NEAR(*drawn, *c.height, 1e-4f);
    }
  }
  // The sides of the ridge really slope (neither flat nor at the ridge's height).
  EXPECT_GT(*drawnHeight(terrain, {-1, -3}), 1.5f);
  EXPECT_LT(*drawnHeight(terrain, {-1, -3}), 2.5f);
  // Beyond the rectangle there is no ground.
  EXPECT_FALSE(hitHeight({5, 0}).has_value());
}

TEST_F(TerrainColliderTest, TheColliderFollowsTheObjectItsTerrainIsDrawnWith) {
  Terrain& terrain = addTerrain(ridgeMap());
  terrain.transform().setPosition({10, -2, -4});
  engine.runFrames(1, kFrame);
  const glm::vec2 peak(14, 0);
  ASSERT_TRUE(hitHeight(peak).has_value());
  EXPECT_NEAR(*hitHeight(peak), -2.0f + 4.0f, 1e-3f);
  EXPECT_NEAR(*hitHeight(peak), *drawnHeight(terrain, peak), 1e-3f);
}

TEST_F(TerrainColliderTest, WithoutAUsableHeightMapTheGroundIsFlatAtTheObjectsHeight) {
  struct Case {
    const char* what;
    std::shared_ptr<Texture> map;
    bool warned;
  };
  const Case cases[] = {
      {"no height map", nullptr, false},
      // A missing image loads as one white pixel: no grid, not a plateau at full height.
      {"a one-pixel map", heightMap(1, 1, [](int, int) { return 65535; }), true},
      {"a single row", heightMap(5, 1, [](int, int) { return 65535; }), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScopedLogCapture log;
    Terrain& terrain = addTerrain(c.map);
    for (const glm::vec2 at : {glm::vec2(0, 0), glm::vec2(-3, 3.5f)}) {
      ASSERT_TRUE(hitHeight(at).has_value());
      EXPECT_NEAR(*hitHeight(at), 1.0f, 1e-4f);
      EXPECT_NEAR(*drawnHeight(terrain, at), 1.0f, 1e-5f);
    }
    EXPECT_EQ(log->containsSubstring("has no grid"), c.warned);
    engine.destroy(terrain.object());
    engine.runFrames(1, kFrame);
  }
}

TEST_F(TerrainColliderTest, WithoutATerrainOnItsObjectTheColliderCollidesWithNothing) {
  ScopedLogCapture log;
  SceneObject& o = engine.createObject("Bare");
  o.addComponent<TerrainCollider>();
  engine.runFrames(1, kFrame);
  EXPECT_TRUE(log->containsSubstring("no Terrain on its object"));
  EXPECT_FALSE(hitHeight({0, 0}).has_value());
}

TEST_F(TerrainColliderTest, ABigMapIsDrawnInPiecesAndOnlyThoseTheMaskPaintsOnAreBlended) {
  // Two pieces a side, sloped all over.
  constexpr int kPoints = 2 * Terrain::kPieceCells + 1;
  Terrain& terrain =
      addTerrain(heightMap(kPoints, kPoints, [](int x, int y) { return (x + y) * 100; }));
  terrain.layers = {{nullptr, {2, 2}}, {nullptr, {2, 2}}};
  // The mask paints the far left quarter only (its top left; the top row is the far edge).
  auto mask = std::make_shared<Texture>();
  mask->width = mask->height = 8;
  mask->rgba.assign(8 * 8 * 4, 0);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 2; ++x) mask->rgba[(y * 8 + x) * 4 + 1] = 255;
  }
  terrain.splatMap = mask;
  const std::vector<TerrainPiece>& pieces = terrain.surfacePieces();
  ASSERT_EQ(pieces.size(), 4u);
  size_t triangles = 0;
  int blended = 0;
  for (const TerrainPiece& p : pieces) {
    triangles += p.mesh->triangleCount();
    if (p.material->shader != "Terrain") continue;
    ++blended;
    // The far left piece: x from the left edge, z up to the far edge.
    EXPECT_NEAR(p.mesh->bounds.min.x, 0.0f, 1e-4f);
    EXPECT_NEAR(p.mesh->bounds.max.z, 8.0f, 1e-4f);
  }
  EXPECT_EQ(blended, 1);
  std::vector<glm::vec3> vertices;
  std::vector<uint32_t> indices;
  terrain.surfaceTriangles(vertices, indices);
  EXPECT_EQ(triangles, indices.size() / 3);
  EXPECT_EQ(indices.size() / 3, static_cast<size_t>(2 * (kPoints - 1) * (kPoints - 1)));
  // With one layer there is nothing to blend: every piece is plain.
  terrain.layers.resize(1);
  for (const TerrainPiece& p : terrain.surfacePieces()) EXPECT_EQ(p.material->shader, "Standard");
}

TEST_F(TerrainColliderTest,
       FlatStretchesAreDrawnInFewTrianglesThatMeetTheirNeighboursPointForPoint) {
  // Flat but for a hill in the near right piece.
  constexpr int kPoints = 2 * Terrain::kPieceCells + 1;
  Terrain& terrain = addTerrain(heightMap(kPoints, kPoints, [](int x, int y) {
    return x > kPoints / 2 + 2 && y > kPoints / 2 + 2 ? 20000 + 500 * (x + y) : 0;
  }));
  size_t triangles = 0;
  const glm::vec2 cell = terrain.size / glm::vec2(kPoints - 1);
  for (const TerrainPiece& p : terrain.surfacePieces()) {
    triangles += p.mesh->triangleCount();
    // Every grid point on the piece's border is one of its corners: no crack where it meets
    // its neighbour, however finely that is cut.
    const glm::vec3 lo = p.mesh->bounds.min, hi = p.mesh->bounds.max;
    for (float x = lo.x; x <= hi.x + 1e-4f; x += cell.x) {
      for (float z = lo.z; z <= hi.z + 1e-4f; z += cell.y) {
        const bool border = std::abs(x - lo.x) < 1e-4f || std::abs(x - hi.x) < 1e-4f ||
                            std::abs(z - lo.z) < 1e-4f || std::abs(z - hi.z) < 1e-4f;
        if (!border) continue;
        const bool corner =
            std::any_of(p.mesh->vertices.begin(), p.mesh->vertices.end(), [&](const glm::vec3& v) {
              return std::abs(v.x - x) < 1e-4f && std::abs(v.z - z) < 1e-4f;
            });
        EXPECT_TRUE(corner) << "(" << x << ", " << z << ")";
      }
    }
  }
  EXPECT_LT(triangles, static_cast<size_t>((kPoints - 1) * (kPoints - 1)));
  // And it is the same surface as the collider's full grid.
  for (float x = -3.9f; x < 4.0f; x += 0.37f) {
    for (float z = -3.9f; z < 4.0f; z += 0.41f) {
      const std::optional<float> hit = hitHeight({x, z});
      ASSERT_TRUE(hit.has_value());
      EXPECT_NEAR(*hit, *drawnHeight(terrain, {x, z}), 1e-3f) << x << ", " << z;
    }
  }
}

TEST_F(TerrainColliderTest, ACrateComesToRestOnTheDrawnGroundNeitherInItNorAboveIt) {
  Terrain& terrain = addTerrain(heightMap(5, 5, [](int, int) { return 0; }));
  (void)terrain;
  SceneObject& crate = engine.createObject("Crate");
  crate.transform().setPosition({1.0f, 3.0f, 0.5f});
  crate.addComponent<BoxCollider>()->setSize(glm::vec3(0.6f));
  crate.addComponent<Rigidbody>();
  engine.runFrames(240, kFrame);
  // The ground is flat at y = 1; the crate's bottom rests on it.
  EXPECT_NEAR(crate.transform().position().y - 0.3f, 1.0f, 0.01f);
}

}  // namespace
}  // namespace rh
