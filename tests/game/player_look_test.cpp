// The house's interaction handler looks the way the game shoots: with the game's components
// registered, "Use" reaches what the line of fire from the player meets first.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/game_registry.h"
#include "platform/engine/component.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/house/interaction_handler.h"
#include "platform/house/interaction_look.h"
#include "platform/media/camera.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "player/line_of_fire.h"

namespace game {
namespace {

constexpr double kFrame = 0.02;

// Answers "SwitchLight" and counts the times it did.
class SwitchSpy : public rh::Component {
 public:
  SwitchSpy() {
    defineOperation("SwitchLight", [this](const rh::MessageArg&) { ++switched; });
  }
  int switched = 0;
};

class PlayerLook : public ::testing::Test {
 protected:
  PlayerLook() { rh::registerGameComponents(); }

  rh::SceneObject& addBox(const std::string& name, float z) {
    rh::SceneObject& o = engine.createObject(name);
    o.transform().setPosition({0, 0, z});
    o.addComponent<rh::BoxCollider>()->setSize({1, 1, 0.2f});
    return o;
  }

  rh::Engine engine;
};

TEST_F(PlayerLook, EveryEngineGetsTheGamesLook) {
  EXPECT_TRUE(rh::InteractionLook::of(engine).firstHit);
  rh::Engine other;
  EXPECT_TRUE(rh::InteractionLook::of(other).firstHit) << "an engine made later gets it too";
}

// A body carrying the handler at the origin, its view (the main camera) inside the body's own
// collider looking along +Z past its hands, a switch ahead and perhaps a wall.
TEST_F(PlayerLook, UseReachesWhatAShotFromThePlayerWouldMeetFirst) {
  struct Case {
    const char* what;
    const char* bodyTag;
    float switchAt;
    float wallAt;  // 0: no wall
    bool switched;
  };
  const Case cases[] = {
      {"a switch within reach", "Player", 1.5f, 0.0f, true},
      {"a wall before the switch", "Player", 1.5f, 1.0f, false},
      {"a wall behind the switch", "Player", 1.5f, 2.0f, true},
      {"a switch beyond reach", "Player", 3.0f, 0.0f, false},
      // The house's own look sees only through "Player"-tagged bodies; a shot sees through the
      // shooter's own colliders, whatever their tag.
      {"an untagged body's own hands", "Untagged", 1.5f, 0.0f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<rh::SceneObject*> roots;
    engine.rootObjects(roots);
    for (rh::SceneObject* o : roots) engine.destroy(*o);
    engine.frame(kFrame);

    rh::SceneObject& body = addBox("Body", 0.0f);
    body.setTag(c.bodyTag);
    auto* handler = body.addComponent<rh::InteractionHandler>();
    handler->reach = 2.5f;
    rh::SceneObject& view = engine.createObject("View", &body);
    view.setTag("MainCamera");
    view.addComponent<rh::Camera>();
    // The body's own hands, in front of the view: a ray starting inside the body's collider
    // does not meet it, but it does meet these.
    rh::SceneObject& hands = engine.createObject("Hands", &body);
    hands.transform().setLocalPosition({0, 0, 0.6f});
    hands.addComponent<rh::BoxCollider>()->setSize({0.5f, 0.5f, 0.1f});
    rh::SceneObject& lightSwitch = addBox("Switch", c.switchAt);
    auto* spy = lightSwitch.addComponent<SwitchSpy>();
    if (c.wallAt > 0) addBox("Wall", c.wallAt);
    engine.frame(kFrame);

    EXPECT_EQ(handler->interact(), c.switched);
    EXPECT_EQ(spy->switched, c.switched ? 1 : 0);

    // The same question asked of the line of fire gets the same answer.
    std::vector<rh::RaycastHit> scratch;
    rh::RaycastHit hit;
    const bool any = firstInLineOfFire(rh::PhysicsWorld::of(engine), {{0, 0, 0}, {0, 0, 1}},
                                       handler->reach, handler->layerMask, &body, scratch, hit);
    EXPECT_EQ(any && hit.object.get() == &lightSwitch, c.switched);
  }
}

}  // namespace
}  // namespace game
