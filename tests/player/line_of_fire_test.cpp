// The game's line-of-fire test: auto-shoot may fire only when the first thing in the weapon's
// line, within its reach, carries the fracturable tag.

#include "player/line_of_fire.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/character/character_health.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/fracture/fracture_tag.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_types.h"
#include "platform/physics/physics_world.h"

namespace game {
namespace {

// Adds a box 0.2 deep centred at z on the ray's axis, so its near face, where the ray meets it, is
// at z - 0.1.
rh::SceneObject& addBox(rh::Engine& engine, const std::string& name, float z, bool fracturable) {
  rh::SceneObject& o = engine.createObject(name);
  o.transform().setPosition({0, 0, z});
  o.addComponent<rh::BoxCollider>()->setSize({1, 1, 0.2f});
  if (fracturable) o.setTag(std::string(rh::kFracturableTag));
  return o;
}

// Starts at the origin and runs along z, so a box's z position can be read as its distance.
constexpr rh::Ray kAlongZ{{0, 0, 0}, {0, 0, 1}};

// Each row places up to two boxes on the ray. A blocker at 3 hides the prop at 5, while the same
// two distances swapped let the shot go. Being a character makes no difference to a blocker: it
// has no tag, so it stops the shot like a wall.
TEST(LineOfFire, FiresOnlyWhenTheFirstThingInReachIsFracturable) {
  struct Case {
    const char* what;
    float propAt;     // the tagged prop's distance, 0: none
    float blockerAt;  // an untagged box, 0: none
    bool blockerIsCharacter;
    float reach;
    bool fires;
  };
  // In the second row the prop's near face is at 4.9, so a reach of 4.8 falls just short of it.
  const Case cases[] = {
      {"a breakable prop in reach", 5, 0, false, 10, true},
      {"the prop just past the reach", 5, 0, false, 4.8f, false},
      {"an untagged wall in front of the prop", 5, 3, false, 10, false},
      {"a character in front of the prop", 5, 3, true, 10, false},
      {"the untagged wall behind the prop", 3, 5, false, 10, true},
      {"nothing in the line", 0, 0, false, 10, false},
      {"no reach at all", 5, 0, false, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new engine for each row, so that no box from an earlier row stands in the line.
    rh::Engine engine;
    rh::PhysicsWorld& world = rh::PhysicsWorld::of(engine);
    if (c.propAt > 0) addBox(engine, "Vase", c.propAt, true);
    if (c.blockerAt > 0) {
      rh::SceneObject& blocker = addBox(engine, "Blocker", c.blockerAt, false);
      if (c.blockerIsCharacter) blocker.addComponent<rh::CharacterHealth>();
    }
    // No frame is run here, so the positions just set must be handed to the physics world before
    // the ray is cast.
    world.syncTransforms();
    std::vector<rh::RaycastHit> scratch;
    EXPECT_EQ(fracturableInLineOfFire(world, kAlongZ, c.reach, rh::kAllLayers, nullptr, scratch),
              c.fires);
  }
}

// The box belongs to the gun, a child of the shooter, so passing the shooter has to skip colliders
// further down its hierarchy too. The gun fills the line from 0.75 to 1.25, well before the vase's
// near face at 3.9.
TEST(LineOfFire, TheShootersOwnCollidersAreSeenThrough) {
  rh::Engine engine;
  rh::PhysicsWorld& world = rh::PhysicsWorld::of(engine);
  rh::SceneObject& shooter = engine.createObject("Player");
  rh::SceneObject& gun = engine.createObject("Gun", &shooter);
  gun.transform().setPosition({0, 0, 1});  // the weapon model sticks out into the line
  gun.addComponent<rh::BoxCollider>()->setSize({0.5f, 0.5f, 0.5f});
  rh::SceneObject& vase = addBox(engine, "Vase", 4, true);
  world.syncTransforms();
  std::vector<rh::RaycastHit> scratch;
  rh::RaycastHit hit;
  ASSERT_TRUE(firstInLineOfFire(world, kAlongZ, 10, rh::kAllLayers, &shooter, scratch, hit));
  EXPECT_EQ(hit.object.get(), &vase);
  EXPECT_TRUE(fracturableInLineOfFire(world, kAlongZ, 10, rh::kAllLayers, &shooter, scratch));
  // Without the shooter to skip, the gun's own box is the first thing met.
  ASSERT_TRUE(firstInLineOfFire(world, kAlongZ, 10, rh::kAllLayers, nullptr, scratch, hit));
  EXPECT_EQ(hit.object.get(), &gun);
}

}  // namespace
}  // namespace game
