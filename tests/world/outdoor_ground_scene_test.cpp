// The outdoor ground of the campaign house and the open world, as the shipped scenes load it:
// flat at its old height everywhere people walk or something stands (the house, the yards, the
// street, the neighbours' rounds, the police route, the pedestrians' walk), hills rising
// beyond, and the collider the same surface as the picture wherever a ray comes down.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/headless_host.h"
#include "game/game_registry.h"
#include "platform/character/npc_ai.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/media/terrain.h"
#include "platform/physics/character_mover.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/store/key_value_store.h"
#include "platform/terrain/terrain_collider.h"
#include "support/terrain_height.h"
#include "world/destroy_after.h"
#include "world/pedestrian_spawner.h"

namespace game {
namespace {

constexpr double kFrame = 1.0 / 60;
constexpr float kGroundY = -0.02f;  // where the ground was before it had hills
constexpr const char* kScenes[] = {"Gameplay", "Razehold"};

// A scene loaded and started (its environment switched on), with its terrain.
struct Loaded {
  explicit Loaded(const char* scene) {
    rh::registerGameComponents();
    if (!rh::loadBuildList(engine)) return;
    engine.store().setInt("FirstCutScene", 1);
    if (!engine.loadSceneNow(scene)) return;
    engine.runFrames(5, kFrame);
    terrain = engine.findComponent<rh::Terrain>();
    if (terrain) collider = terrain->object().getComponent<rh::TerrainCollider>();
    rh::PhysicsWorld::of(engine).syncTransforms();
  }

  // The height where a ray straight down meets the terrain's collider (whatever else it
  // passes), or NaN.
  float hitHeight(glm::vec2 at) {
    rh::PhysicsWorld::of(engine).raycastAll({{at.x, 200.0f, at.y}, {0, -1, 0}}, 400.0f, hits);
    for (const rh::RaycastHit& h : hits) {
      if (h.collider == collider) return h.point.y;
    }
    return NAN;
  }

  rh::Engine engine;
  rh::Terrain* terrain = nullptr;
  rh::TerrainCollider* collider = nullptr;
  std::vector<rh::RaycastHit> hits;
};

struct Spot {
  std::string what;
  glm::vec2 at;
};

void addObjectSpots(rh::SceneObject& o, const rh::SceneObject& ground, std::vector<Spot>& out) {
  if (&o == &ground) return;
  const glm::vec3 p = o.transform().position();
  std::vector<rh::Collider*> colliders;
  o.getComponents(colliders);
  const bool solid = std::any_of(colliders.begin(), colliders.end(),
                                 [](const rh::Collider* c) { return !c->isTrigger(); });
  // Standing things (props, cars, the house, characters) and the points people walk to.
  const rh::SceneObject* parent =
      o.transform().parent() ? &o.transform().parent()->object() : nullptr;
  const bool waypoint = parent && parent->getComponent<rh::WaypointGroup>();
  if (solid || waypoint || o.getComponent<rh::NpcAi>() || o.getComponent<SPAWNER>()) {
    out.push_back({o.name(), {p.x, p.z}});
  }
  for (rh::Transform* child : o.transform().children())
    addObjectSpots(child->object(), ground, out);
}

// Where the scene puts something or someone walks: every solid thing and character, every
// waypoint, and the stretch the pedestrians of each spawner walk before they go (their walking
// speed for their lifetime, turned by up to the spawner's deviation, stepped aside by up to its
// side offset).
std::vector<Spot> spotsOf(Loaded& s) {
  std::vector<Spot> out;
  std::vector<rh::SceneObject*> roots;
  s.engine.rootObjects(roots);
  for (rh::SceneObject* r : roots) addObjectSpots(*r, s.terrain->object(), out);
  std::vector<SPAWNER*> spawners;
  s.engine.findComponents(spawners);
  for (const SPAWNER* sp : spawners) {
    float reach = 0.0f;
    for (const rh::ObjectRef& c : sp->characters) {
      if (!c.get()) continue;
      const auto* ai = c->getComponentInChildren<rh::NpcAi>(true);
      const auto* life = c->getComponent<DestroyAfter>();
      if (ai && life) reach = std::max(reach, ai->walkSpeed * life->seconds);
    }
    EXPECT_GT(reach, 10.0f) << sp->object().name();
    const glm::vec3 p = sp->transform().position();
    const glm::vec3 ahead = sp->transform().forward();
    const glm::vec3 right = sp->transform().right();
    const float spread = SPAWNER::kMostSideOffset + reach * std::sin(glm::radians(sp->deviation));
    for (float d = 0.0f; d <= reach; d += 2.0f) {
      for (const float side : {-spread, 0.0f, spread}) {
        const glm::vec3 q = p + ahead * d + right * side;
        out.push_back({sp->object().name() + " walk", {q.x, q.z}});
      }
    }
  }
  return out;
}

TEST(OutdoorGroundScene, WhereverSomethingStandsOrSomeoneWalksTheGroundIsFlatAtItsOldHeight) {
  for (const char* scene : kScenes) {
    SCOPED_TRACE(scene);
    Loaded s(scene);
    ASSERT_NE(s.terrain, nullptr);
    ASSERT_NE(s.collider, nullptr);
    ASSERT_TRUE(s.terrain->isActiveAndEnabled());
    const std::vector<Spot> spots = spotsOf(s);
    ASSERT_GT(spots.size(), 50u);
    int off = 0;
    for (const Spot& spot : spots) {
      const auto drawn = rh::test::drawnHeight(*s.terrain, spot.at);
      ASSERT_TRUE(drawn.has_value()) << spot.what;
      const float hit = s.hitHeight(spot.at);
      if (std::abs(*drawn - kGroundY) > 1e-4f || !(std::abs(hit - kGroundY) < 1e-3f)) {
        if (++off <= 10) {
          ADD_FAILURE() << spot.what << " at (" << spot.at.x << ", " << spot.at.y
                        << "): drawn ground at " << *drawn << ", collider at " << hit;
        }
      }
    }
    EXPECT_EQ(off, 0);
  }
}

TEST(OutdoorGroundScene, HillsRiseBeyondAndTheColliderIsTheDrawnSurfaceEverywhere) {
  for (const char* scene : kScenes) {
    SCOPED_TRACE(scene);
    Loaded s(scene);
    ASSERT_NE(s.terrain, nullptr);
    const glm::vec3 origin = s.terrain->transform().position();
    const glm::vec2 size = s.terrain->size;
    int samples = 0, hills = 0, mismatches = 0;
    float highest = kGroundY;
    // Off the grid's lines, so the samples land inside cells, across their diagonals.
    for (float x = 1.3f; x < size.x; x += 3.7f) {
      for (float z = 0.9f; z < size.y; z += 3.7f) {
        const glm::vec2 at(origin.x + x, origin.z + z);
        const auto drawn = rh::test::drawnHeight(*s.terrain, at);
        ASSERT_TRUE(drawn.has_value()) << at.x << ", " << at.y;
        const float hit = s.hitHeight(at);
        ++samples;
        if (!(std::abs(hit - *drawn) < 2e-3f) && ++mismatches <= 10) {
          ADD_FAILURE() << "at (" << at.x << ", " << at.y << "): drawn " << *drawn << ", collider "
                        << hit;
        }
        hills += *drawn > kGroundY + 2.0f ? 1 : 0;
        highest = std::max(highest, *drawn);
      }
    }
    EXPECT_EQ(mismatches, 0);
    // A landscape: a good part of the ground is hills, some of it well above the yards.
    EXPECT_GT(hills, samples / 3) << "of " << samples;
    EXPECT_GT(highest, kGroundY + 10.0f);
  }
}

}  // namespace
}  // namespace game
