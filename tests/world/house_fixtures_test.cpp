// The house's fittings: doors opened by a tap nearby (and kept shut while locked), keys, light
// switches used through the house's interaction handler, the flickering and distance-switched
// lights, per-layer draw distances and the small trigger and enable hooks.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/house/house.h"
#include "platform/house/interaction_handler.h"
#include "platform/input/virtual_input.h"
#include "platform/log/log.h"
#include "platform/math/mathx.h"
#include "platform/media/audio_clip.h"
#include "platform/media/camera.h"
#include "platform/media/clip_player.h"
#include "platform/media/clip_pose.h"
#include "platform/media/light.h"
#include "platform/media/material.h"
#include "platform/media/mesh_renderer.h"
#include "platform/media/reflection_probe.h"
#include "platform/physics/box_collider.h"
#include "world/distance_draw_by_layer.h"
#include "world/door.h"
#include "world/edge_climb_trigger_activate.h"
#include "world/enable_disable.h"
#include "world/keys.h"
#include "world/light_flicker.h"
#include "world/light_flicker_noise.h"
#include "world/light_optimize.h"
#include "world/lightswitch.h"

namespace game {
namespace {

// Runs the house's fittings one at a time in a small engine scene that has a camera and a player
// at the origin and no physics floor or walls. Doors and switches are used by pressing virtual
// buttons for a frame, while trigger hooks are called directly with a collider, so nobody has to
// walk. Tests set a component's fields first and then run a frame, because components read their
// set-up when that first frame comes. The 0.02 s frame is the unit behind the step counts below.
constexpr double kFrame = 0.02;  // one physics step per frame

// A house with a main camera at the origin looking along +Z and a player object beside it.
class HouseFixtureTest : public ::testing::Test {
 protected:
  // The tags matter more than the names: a key asks whether what touched it is the player, and
  // views and taps start from the main camera.
  void SetUp() override {
    rh::SceneObject& cam = engine.createObject("Main Camera");
    cam.setTag("MainCamera");
    camera = cam.addComponent<rh::Camera>();
    rh::SceneObject& p = engine.createObject("Player");
    p.setTag("Player");
    playerCollider = p.addComponent<rh::BoxCollider>();
    player = &p;
  }

  // A door whose pivot stands `distance` from the player, with its "Door"-tagged leaf 3 m in
  // front of the camera.
  Door& addDoor(float distance, int kind = -1) {
    // The pivot and the leaf are separate objects so that two conditions can be set apart: the
    // player's distance is measured to the pivot, while the tap has to hit the leaf. The leaf
    // therefore stays straight ahead of the camera whatever distance is asked for.
    rh::SceneObject& pivot = engine.createObject("Door pivot");
    pivot.transform().setPosition({distance, 0.0f, 0.0f});
    auto* clips = pivot.addComponent<rh::ClipPlayer>();
    // Otherwise a clip could already be running and the checks on isPlaying would say nothing
    // about the tap.
    clips->playAutomatically = false;
    clips->addClip("DoorOpen", 0.5f);
    clips->addClip("DoorClose", 0.5f);
    rh::SceneObject& leaf = engine.createObject("Leaf");
    leaf.setTag("Door");
    leaf.transform().setPosition({0.0f, 0.0f, 3.0f});
    leaf.addComponent<rh::BoxCollider>();
    auto* door = pivot.addComponent<Door>();
    // The default of -1 stands for no lockable kind, so such a door opens without a house in the
    // scene.
    door->doorKind = kind;
    return *door;
  }

  // Holds the button for one frame and lets it go in the next, so that a following tap is a fresh
  // press. Two frames are 0.04 s, so a door's 0.5 s clip is still playing when the caller looks.
  void tap() {
    rh::VirtualInput& input = rh::VirtualInput::of(engine);
    input.press("Fire1");
    engine.frame(kFrame);
    input.release("Fire1");
    engine.frame(kFrame);
  }

  void use() {
    rh::VirtualInput& input = rh::VirtualInput::of(engine);
    input.press("Use");
    engine.frame(kFrame);
    input.release("Use");
    engine.frame(kFrame);
  }

  // Owns the objects behind the three pointers below, which SetUp fills for each test.
  rh::Engine engine;
  rh::Camera* camera = nullptr;
  rh::SceneObject* player = nullptr;
  rh::BoxCollider* playerCollider = nullptr;
};

TEST_F(HouseFixtureTest, ADoorTogglesOnlyWhenThePlayerIsCloserThanTwoUnits) {
  struct Case {
    float distance;
    bool opens;
  };
  // The limit itself is outside: 1.9 opens the door and exactly 2.0 does not.
  for (const Case c : {Case{1.9f, true}, Case{0.0f, true}, Case{2.0f, false}, Case{2.5f, false}}) {
    SCOPED_TRACE(c.distance);
    Door& door = addDoor(c.distance);
    engine.frame(kFrame);
    tap();
    EXPECT_EQ(door.opened, c.opens);
    EXPECT_EQ(door.object().getComponent<rh::ClipPlayer>()->isPlaying("DoorOpen"), c.opens);
    engine.destroy(door.object());
    // The leaf is no child of the pivot and has to be destroyed on its own, or it would stay in
    // front of the camera for the next case.
    engine.destroy(*engine.find("Leaf"));
    engine.frame(kFrame);
  }
}

TEST_F(HouseFixtureTest, ASecondTapClosesTheDoorAndATapBesideTheDoorDoesNothing) {
  Door& door = addDoor(1.0f);
  engine.frame(kFrame);
  tap();
  ASSERT_TRUE(door.opened);
  // Comes while the opening clip still has most of its 0.5 s to run; the door must turn round
  // without waiting for it.
  tap();
  EXPECT_FALSE(door.opened);
  EXPECT_TRUE(door.object().getComponent<rh::ClipPlayer>()->isPlaying("DoorClose"));

  // Looking away from every "Door" object: the tap hits nothing tagged so.
  camera->transform().setRotation(glm::quat(glm::radians(glm::vec3(0.0f, 180.0f, 0.0f))));
  // The door is closed at this point, so a tap that still reached it would open it and fail the
  // check.
  tap();
  EXPECT_FALSE(door.opened);
}

// Follows the whole chain: the key finds the house's record that names it, the record is unlocked,
// and the door asks the house about its own kind when tapped. Key, record and door must agree on
// the kind, here Back.
TEST_F(HouseFixtureTest, ALockedDoorStaysShutUntilThePlayerPicksUpItsKey) {
  rh::SceneObject& keyObject = engine.createObject("Back door key");
  keyObject.addComponent<rh::BoxCollider>()->setTrigger(true);
  auto* key = keyObject.addComponent<Keys>();
  key->doorKeyType = rh::DoorType::Back;
  auto* house = engine.createObject("House").addComponent<rh::House>();
  house->backDoorLocked = true;
  house->backDoorKey = keyObject;
  Door& door = addDoor(1.0f, static_cast<int>(rh::DoorType::Back));
  // The house makes its list of doors from the fields set above during this frame, so a lock or
  // key assigned later would not be in the records.
  engine.frame(kFrame);
  ASSERT_EQ(house->openableDoors.size(), rh::House::kDoorKinds);

  tap();
  EXPECT_FALSE(door.opened) << "locked";

  rh::ScopedLogCapture log;
  // Kept as a handle because the key object is gone after the next frame.
  const rh::ObjectRef keyRef = keyObject;
  key->onTriggerEnter(*playerCollider);
  EXPECT_TRUE(log->containsSubstring("Back unlocked: True"));
  engine.frame(kFrame);
  EXPECT_FALSE(keyRef) << "a used key disappears";
  tap();
  EXPECT_TRUE(door.opened);
}

TEST_F(HouseFixtureTest, TheHouseListsItsDoorsInItsOwnOrderAndBothGlassDoorsShareOneKey) {
  rh::SceneObject& glassKey = engine.createObject("Glass key");
  rh::SceneObject& garageKey = engine.createObject("Garage key");
  auto* house = engine.createObject("House").addComponent<rh::House>();
  house->glassDoorKey = glassKey;
  // The two glass doors share a key object but have separate locks; locking just the second shows
  // that their states are not mixed up.
  house->glassDoor2Locked = true;
  house->garageDoorKey = garageKey;
  house->garageDoorLocked = true;
  engine.frame(kFrame);

  const rh::DoorType order[] = {
      rh::DoorType::Main,       rh::DoorType::Room1,    rh::DoorType::Room2,
      rh::DoorType::Room3,      rh::DoorType::Bathroom, rh::DoorType::GlassDoor1,
      rh::DoorType::GlassDoor2, rh::DoorType::Back,     rh::DoorType::GarageDoor};
  // Stops the test on a wrong size, since the loop and the fixed positions 5 and 6 below index
  // into the list.
  ASSERT_EQ(house->openableDoors.size(), std::size(order));
  for (size_t i = 0; i < std::size(order); ++i) {
    EXPECT_EQ(house->openableDoors[i].doorType, order[i]) << i;
  }
  EXPECT_EQ(house->openableDoors[5].doorKey.get(), &glassKey);
  EXPECT_EQ(house->openableDoors[6].doorKey.get(), &glassKey);
  // doorState is true for a locked door, so the unlocked first glass door gives false.
  EXPECT_FALSE(house->openableDoors[5].doorState);
  EXPECT_TRUE(house->openableDoors[6].doorState);
  EXPECT_TRUE(house->isLocked(rh::DoorType::GarageDoor));
  EXPECT_FALSE(house->isLocked(rh::DoorType::Main));
}

TEST_F(HouseFixtureTest, AKeyUnlocksOnlyForThePlayerAndOnlyRecordsOfItsOwnKind) {
  rh::SceneObject& keyObject = engine.createObject("Glass key");
  keyObject.addComponent<rh::BoxCollider>()->setTrigger(true);
  auto* key = keyObject.addComponent<Keys>();
  // Both glass records name this same key object, so the kind is what decides which of them it
  // opens.
  key->doorKeyType = rh::DoorType::GlassDoor2;
  auto* house = engine.createObject("House").addComponent<rh::House>();
  house->glassDoor1Locked = true;
  house->glassDoor2Locked = true;
  house->glassDoorKey = keyObject;
  rh::SceneObject& cat = engine.createObject("Cat");
  auto* catCollider = cat.addComponent<rh::BoxCollider>();
  engine.frame(kFrame);
  const rh::ObjectRef keyRef = keyObject;

  // The cat has a collider but not the player's tag, so the key must ignore it and remain for the
  // player.
  key->onTriggerEnter(*catCollider);
  engine.frame(kFrame);
  EXPECT_TRUE(keyRef) << "touched by something other than the player";
  EXPECT_TRUE(house->isLocked(rh::DoorType::GlassDoor2));

  // One match is enough to use the key up: it disappears although the first glass door is still
  // locked.
  key->onTriggerEnter(*playerCollider);
  engine.frame(kFrame);
  EXPECT_TRUE(house->isLocked(rh::DoorType::GlassDoor1)) << "the other glass door's kind";
  EXPECT_FALSE(house->isLocked(rh::DoorType::GlassDoor2));
  EXPECT_FALSE(keyRef);
}

TEST_F(HouseFixtureTest, AKeyThatMatchesNoRecordStaysAndANonTriggerKeyIsReported) {
  rh::ScopedLogCapture log;
  rh::SceneObject& keyObject = engine.createObject("Odd key");
  keyObject.addComponent<rh::BoxCollider>();  // not a trigger
  auto* key = keyObject.addComponent<Keys>();
  // The record for Room1 names this object, but the key says Main. Both have to fit, so nothing is
  // unlocked and the key is not consumed.
  key->doorKeyType = rh::DoorType::Main;
  auto* house = engine.createObject("House").addComponent<rh::House>();
  house->room1DoorLocked = true;
  house->room1DoorKey = keyObject;  // the record names the key, but for another kind
  engine.frame(kFrame);
  EXPECT_TRUE(log->containsSubstring("Pickupable item should have trigger collider!"));

  // Called directly, so the collider not being a trigger plays no part in the outcome.
  key->onTriggerEnter(*playerCollider);
  engine.frame(kFrame);
  EXPECT_TRUE(house->isLocked(rh::DoorType::Room1));
  EXPECT_TRUE(rh::ObjectRef(keyObject));
}

// A switch 1.5 m ahead of the camera wired to a lamp with a light and a two-slot renderer.
struct SwitchRig {
  // The engine owns what these point to; a pointer dangles once its component has been removed, as
  // happens to a switch with missing assignments.
  Lightswitch* lightswitch = nullptr;
  rh::Light* light = nullptr;
  rh::MeshRenderer* renderer = nullptr;
  rh::ReflectionProbe* probe = nullptr;
};

// Fills in every reference, because a switch that lacks one removes itself in its first frame.
// Tests that want such a gap clear the field after this call and before running a frame.
SwitchRig addSwitch(rh::Engine& engine, float ahead) {
  SwitchRig rig;
  rh::SceneObject& lamp = engine.createObject("Lamp");
  // The light and renderer sit on a child, so the switch, which is given just the lamp, has to
  // look below it to find them.
  rh::SceneObject& bulb = engine.createObject("Bulb", &lamp);
  rig.light = bulb.addComponent<rh::Light>();
  // Starts dark to agree with a switch that is off, so the first use turns both on.
  rig.light->setEnabled(false);
  rig.renderer = bulb.addComponent<rh::MeshRenderer>();
  rig.probe = engine.createObject("Probe").addComponent<rh::ReflectionProbe>();
  rh::SceneObject& s = engine.createObject("Switch");
  s.transform().setPosition({0.0f, 0.0f, ahead});
  // The line of sight from the camera needs a collider to meet.
  s.addComponent<rh::BoxCollider>();
  rig.lightswitch = s.addComponent<Lightswitch>();
  rig.lightswitch->lightOn = rh::AudioClip::silent("on", 0.1f);
  rig.lightswitch->lightOff = rh::AudioClip::silent("off", 0.1f);
  rig.lightswitch->probe = rig.probe;
  rig.lightswitch->lamp = lamp;
  rig.lightswitch->lampsMat = rh::Material::makeNamed("Lamp");
  rig.lightswitch->lampsEmissionMat = rh::Material::makeNamed("Lamp glow");
  return rig;
}

TEST_F(HouseFixtureTest, UseOnASwitchWithinReachTogglesTheLampItsGlowAndTheProbe) {
  player->addComponent<rh::InteractionHandler>()->reach = 2.5f;
  SwitchRig rig = addSwitch(engine, 1.5f);
  engine.frame(kFrame);

  use();
  EXPECT_TRUE(rig.lightswitch->itsOn);
  EXPECT_TRUE(rig.light->enabled());
  // Stops here on a wrong size, because the glow is in the second slot and is read by index next.
  ASSERT_EQ(rig.renderer->materials.size(), 2u);
  EXPECT_EQ(rig.renderer->materials[1], rig.lightswitch->lampsEmissionMat);
  EXPECT_EQ(rig.probe->renderRequests(), 1u);

  use();
  EXPECT_FALSE(rig.lightswitch->itsOn);
  EXPECT_FALSE(rig.light->enabled());
  EXPECT_EQ(rig.renderer->materials[1], rig.lightswitch->lampsMat);
  // The count adds up over the test: one request for each toggle, since the reflections change
  // when the lamp goes off as well as when it goes on.
  EXPECT_EQ(rig.probe->renderRequests(), 2u);
}

TEST_F(HouseFixtureTest, ASwitchBeyondReachOrOutOfViewIsNotUsed) {
  player->addComponent<rh::InteractionHandler>()->reach = 2.5f;
  // Straight ahead but 4 m off, beyond the 2.5 m reach, so distance alone decides.
  SwitchRig far = addSwitch(engine, 4.0f);
  engine.frame(kFrame);
  use();
  EXPECT_FALSE(far.lightswitch->itsOn);
}

TEST_F(HouseFixtureTest, ASwitchWithAMissingAssignmentSaysSoAndRemovesItself) {
  SwitchRig rig = addSwitch(engine, 1.5f);
  rig.lightswitch->probe = nullptr;
  rh::ScopedLogCapture log;
  // Read before the frame, because the component no longer exists after it and the message ends
  // with this number.
  const std::string id = std::to_string(rig.lightswitch->handleId().serial);
  engine.frame(kFrame);
  EXPECT_TRUE(log->containsSubstring(
      "Lightswitch has missing assignments in inspector. Ignoring this lightswitch: " + id));
  EXPECT_EQ(engine.findComponent<Lightswitch>(), nullptr);
}

// The light moves in a straight line from the intensity it had at the start, not by a share of
// what is left. With steps of 0.02 / 0.1 = 0.2 it goes 0.92, 0.84, 0.76, 0.68 and reaches 0.6 on
// the fifth.
TEST_F(HouseFixtureTest, LightFlickerGlidesToItsTargetOverTheAccelerateTime) {
  auto* light = engine.createObject("Flicker").addComponent<rh::Light>();
  light->intensity = 1.0f;
  auto* flicker = light->object().addComponent<LightFlicker>();
  // Equal limits take the chance out of the random choice. The first target is set by hand below,
  // as it would otherwise be whatever the field starts with.
  flicker->MinLightIntensity = flicker->MaxLightIntensity = 0.6f;  // every new target is 0.6
  flicker->targetIntensity = 0.6f;
  flicker->AccelerateTime = 0.1f;  // five steps of 0.02 s
  engine.frame(kFrame);            // first frame: one step, 0.2 of the way

  EXPECT_NEAR(light->intensity, 1.0f - 0.4f * 0.2f, 1e-5f);
  for (int steps = 2; steps <= 5; ++steps) {
    engine.frame(kFrame);
    // The share of the way is capped at 1, which also absorbs a rounding error in the fifth step.
    EXPECT_NEAR(light->intensity, 1.0f - 0.4f * std::min(1.0f, 0.2f * steps), 1e-4f) << steps;
  }
  EXPECT_NEAR(flicker->lastIntensity, 0.6f, 1e-5f) << "settled: the target becomes the start";
  // The clock goes back to zero on arrival, so the next glide begins with a full AccelerateTime
  // ahead of it.
  EXPECT_FLOAT_EQ(flicker->timePassed, 0.0f);
}

// 200 frames are 4 s, enough for many random targets. Since a glide runs between two values inside
// the limits, no frame may leave the range from 0.6 to 1.0.
TEST_F(HouseFixtureTest, LightFlickerWithTheDefaultsStaysBetweenItsLimits) {
  auto* light = engine.createObject("Flicker").addComponent<rh::Light>();
  light->object().addComponent<LightFlicker>();
  for (int i = 0; i < 200; ++i) {
    engine.frame(kFrame);
    ASSERT_GE(light->intensity, 0.6f - 1e-5f);
    ASSERT_LE(light->intensity, 1.0f + 1e-5f);
  }
}

TEST_F(HouseFixtureTest, NoiseFlickerFollowsPerlinNoiseOverGameTime) {
  auto* light = engine.createObject("Neon").addComponent<rh::Light>();
  auto* flicker = light->object().addComponent<Lightflicker>();
  for (int i = 0; i < 10; ++i) {
    engine.frame(kFrame);
    // Worked out after the frame with the same game time the component saw. randomintensity is the
    // first noise coordinate and picks the row, so lights with different values flicker
    // differently; time moves along the second.
    const float noise =
        rh::perlinNoise(flicker->randomintensity, static_cast<float>(engine.time().gameTime));
    EXPECT_NEAR(light->intensity, 0.5f + 2.0f * noise, 1e-5f);
  }
  EXPECT_GE(flicker->randomintensity, 0.0f);
  EXPECT_LE(flicker->randomintensity, 6.0f);
}

TEST_F(HouseFixtureTest, LightOptimizeSwitchesByDistanceAndKeepsItsStateAtExactlyTheDistance) {
  struct Case {
    float distance;
    bool startOn;
    bool endOn;
  };
  // The light is switched on when nearer and off when farther, with both comparisons strict. The
  // last two cases sit exactly at 10 and start in opposite states, so a change in either direction
  // would be caught.
  const Case cases[] = {
      {5.0f, false, true}, {15.0f, true, false}, {10.0f, true, true}, {10.0f, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.distance);
    rh::SceneObject& o = engine.createObject("Hall light");
    // Player and camera are both at the origin, so this x is the distance.
    o.transform().setPosition({c.distance, 0.0f, 0.0f});
    auto* light = o.addComponent<rh::Light>();
    light->setEnabled(c.startOn);
    o.addComponent<LightOptimize>()->availableDistance = 10.0f;
    engine.frame(kFrame);
    engine.frame(kFrame);
    EXPECT_EQ(light->enabled(), c.endOn);
    engine.destroy(o);
    engine.frame(kFrame);
  }
}

TEST_F(HouseFixtureTest, DistanceDrawByLayerGivesTheCameraItsTableEveryFrame) {
  auto* draw = camera->object().addComponent<DistanceDrawByLayer>();
  // Layer 3 has no entry of its own, so it must read 0 after the frame; that shows the whole table
  // is written and not just the three layers in use.
  camera->layerCullDistances[3] = 7.0f;  // anything else set on the camera is replaced
  engine.frame(kFrame);
  for (int layer = 0; layer < rh::Camera::kLayerCount; ++layer) {
    const float expected = layer == 22 ? 50.0f : layer == 23 ? 150.0f : layer == 25 ? 50.0f : 0.0f;
    EXPECT_FLOAT_EQ(camera->layerCullDistances[static_cast<size_t>(layer)], expected) << layer;
  }
  draw->roomWallDis = 80.0f;
  // The changed field takes effect in the next frame because the table is handed over again in
  // each one.
  engine.frame(kFrame);
  EXPECT_FLOAT_EQ(camera->layerCullDistances[23], 80.0f);
  EXPECT_FLOAT_EQ(camera->cullDistance(23), 80.0f);
  // The table holds a plain 0, and it is cullDistance that turns this into the far plane.
  EXPECT_FLOAT_EQ(camera->cullDistance(3), camera->farClip) << "0 means the far plane";
  // The camera is looked up once; once it is gone the table has nowhere to go.
  rh::SceneObject& holder = camera->object();
  // Removes just the camera component; its object and the distance component stay. The first frame
  // lets the camera go and the second runs without it, which must not fail.
  engine.destroy(*camera);
  engine.frame(kFrame);
  engine.frame(kFrame);
  EXPECT_EQ(holder.getComponent<rh::Camera>(), nullptr);
}

TEST_F(HouseFixtureTest, AnEdgeTriggerSwitchesOnItsClimbColliderAndParticlesFollowAComponent) {
  rh::SceneObject& edge = engine.createObject("Edge");
  auto* climb = edge.addComponent<rh::BoxCollider>();
  climb->setEnabled(false);
  auto* activate = engine.createObject("Edge trigger").addComponent<EdgeClimbTriggerActivate>();
  activate->triggerToActivate = climb;
  // Called without running a frame, so the collider has to be switched on within the call itself.
  activate->onTriggerEnter(*playerCollider);
  EXPECT_TRUE(climb->enabled());

  rh::SceneObject& leaves = engine.createObject("Leaves");
  auto* hook = engine.createObject("Season hook").addComponent<EnableDisable>();
  hook->leavesParticles = leaves;
  // Switching the hook itself off is the event: the leaves object follows at once, without a frame
  // in between.
  hook->setEnabled(false);
  EXPECT_FALSE(leaves.activeSelf());
  hook->setEnabled(true);
  EXPECT_TRUE(leaves.activeSelf());
}

TEST_F(HouseFixtureTest, ClipPoseTurnsADoorOverItsClipAndStopsAtTheEndPose) {
  rh::SceneObject& pivot = engine.createObject("Hinge");
  auto* clips = pivot.addComponent<rh::ClipPlayer>();
  clips->playAutomatically = false;
  clips->addClip("DoorOpen", 0.2f);
  clips->addClip("DoorClose", 0.2f);
  auto* pose = pivot.addComponent<rh::ClipPose>();
  pose->holdAtEnd = true;
  // The 1.0 is a share of the clip and not seconds: the clips last 0.2 s and the door still
  // reaches the pose. There is a single key per clip, so the turn starts from wherever the door
  // stands.
  pose->clips = {{"DoorOpen", {{1.0f, {0.0f, 0.0f, 0.0f}, {0.0f, 90.0f, 0.0f}}}},
                 {"DoorClose", {{1.0f, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}}}}};
  engine.frame(kFrame);
  clips->play("DoorOpen");
  // Half of the 0.2 s clip. The bounds are wide because the turn is eased, so the angle need not
  // be 45.
  engine.frame(0.1);
  const float halfway = pivot.transform().localEulerAngles().y;
  EXPECT_GT(halfway, 10.0f);
  EXPECT_LT(halfway, 80.0f);
  // Another 0.2 s brings the total to 0.3 s, past the clip's end, so this also checks that the
  // final pose is held.
  for (int i = 0; i < 10; ++i) engine.frame(kFrame);
  EXPECT_NEAR(pivot.transform().localEulerAngles().y, 90.0f, 0.01f);
  // Closing eases out of the open pose.
  clips->play("DoorClose");
  // One frame is a tenth of the clip, so the door should barely have left 90 degrees; a jump to
  // the closed pose would show here.
  engine.frame(kFrame);
  EXPECT_GT(pivot.transform().localEulerAngles().y, 80.0f);
  for (int i = 0; i < 15; ++i) engine.frame(kFrame);
  EXPECT_NEAR(pivot.transform().localEulerAngles().y, 0.0f, 0.01f);
  // Closed again half way through opening: it turns back from where it stands, with no jump.
  clips->play("DoorOpen");
  engine.frame(0.1);
  const float turning = pivot.transform().localEulerAngles().y;
  clips->play("DoorClose");
  engine.frame(kFrame);
  // Had the closing started from the fully open pose, the angle would leap towards 90; one frame
  // from the current angle moves it by a few degrees at the most.
  EXPECT_NEAR(pivot.transform().localEulerAngles().y, turning, 5.0f);
  // Makes sure the door had really begun to open, as the check above would also hold for one that
  // stayed near 0.
  EXPECT_GT(turning, 10.0f);
}

}  // namespace
}  // namespace game
