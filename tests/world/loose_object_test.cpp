// Loose objects of the house: impact sounds of pickupable objects, bounce reports to the cloud
// outbox, and the kill volume.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "platform/cloud/cloud_data_connector.h"
#include "platform/house/house.h"
#include "platform/media/audio_system.h"
#include "platform/physics/physics_types.h"
#include "world/bounce_counter.h"
#include "world/kill_volume.h"
#include "world/pickupable.h"
#include "world_test_support.h"

namespace game::world_test {
namespace {

// Drops bodies through the physics or hands contacts to a component directly, then reads the
// effect from active voices, queued cloud records, the log or references to destroyed objects.
// This fixture begins with an empty engine, and each test adds just the house, floor, crates or
// connector it needs. A Pickupable looks for the house on its first frame and stays silent for
// about two seconds, so tests of its sound first run past that warm-up. The derived fixtures add
// the drop-sound cases and a temporary folder for the cloud outbox.
class LooseObjectTest : public ::testing::Test {
 protected:
  rh::SceneObject& addFloor() {
    rh::SceneObject& floor = engine.createObject("Floor");
    // The centre is half a unit down and the box one unit high, so the top face lies at y = 0 and
    // a crate comes to rest with its centre at 0.5.
    floor.transform().setPosition({0.0f, -0.5f, 0.0f});
    floor.addComponent<rh::BoxCollider>()->setSize({20.0f, 1.0f, 20.0f});
    return floor;
  }
  rh::SceneObject& addCrate(const std::string& name, const glm::vec3& position) {
    rh::SceneObject& o = engine.createObject(name);
    o.transform().setPosition(position);
    o.addComponent<rh::BoxCollider>();
    o.addComponent<rh::Rigidbody>();
    return o;
  }
  rh::House& addHouse(int clipCount) {
    auto* house = engine.createObject("House").addComponent<rh::House>();
    for (int i = 0; i < clipCount; ++i) {
      // The number in the name is the position in the list, which lets tests tell from a playing
      // clip which entry was picked.
      house->dropSounds.push_back(rh::AudioClip::silent("drop" + std::to_string(i), 0.5f));
    }
    return *house;
  }
  // Clips playing now, by name.
  std::map<std::string, int> playing() {
    std::map<std::string, int> out;
    for (const rh::AudioVoice& v : rh::AudioSystem::of(engine).voices()) {
      // Voices that share a clip add up under one name, so the sum of the counts is the number of
      // sounds, while the map's size is only the number of different clips.
      if (v.active && v.clip) ++out[v.clip->name()];
    }
    return out;
  }
  void runSeconds(double seconds) {
    // The cast cuts off the fraction, so 0.5 is added to round to the nearest frame; otherwise a
    // quotient just under 10 would run 9 frames.
    engine.runFrames(static_cast<int>(seconds / kPhysicsFrame + 0.5), kPhysicsFrame);
  }

  // Declared before the engine, so the capture is in place while the engine is built and is still
  // there when it is torn down.
  rh::ScopedLogCapture log;
  rh::Engine engine;
};

TEST_F(LooseObjectTest, PickupableIsSilentWhileWarmingUpThenSoundsOnContact) {
  addHouse(5);
  addFloor();
  rh::SceneObject& cup = addCrate("Cup", {0.0f, 1.0f, 0.0f});  // lands after about 0.3 s
  auto* pickup = cup.addComponent<Pickupable>();
  engine.frame(kPhysicsFrame);
  EXPECT_TRUE(pickup->warmUp);
  EXPECT_NE(pickup->bh.get(), nullptr) << "the house is found by type";
  bool heard = false;
  for (int frame = 0; frame < 95; ++frame) {  // to 1.92 s
    engine.frame(kPhysicsFrame);
    // Sounds are looked for on every frame, because a half-second clip started by the landing
    // would be over long before the loop ends.
    heard = heard || !playing().empty();
  }
  EXPECT_FALSE(heard) << "the landing came during the warm-up";
  EXPECT_NEAR(cup.transform().position().y, 0.5f, 0.02f) << "it has landed";
  // The 96 frames so far reach 1.92 s; this takes the clock to about 2.12 s, just past the
  // warm-up.
  runSeconds(0.2);
  EXPECT_FALSE(pickup->warmUp);

  cup.getComponent<rh::Rigidbody>()->setVelocity({0.0f, 4.0f, 0.0f});  // lands again after 0.8 s
  // Stops at the first sound, or after 1.5 s if there is none. A rise at 4 m/s and the fall back
  // take 2 * 4 / 9.81, about 0.8 s, so the limit leaves room.
  for (int frame = 0; frame < 75 && playing().empty(); ++frame) engine.frame(kPhysicsFrame);
  EXPECT_GT(engine.time().gameTime, 2.0 + 0.7) << "not before the landing";
  const auto sounds = playing();
  ASSERT_EQ(sounds.size(), 1u) << "one drop sound for the landing";
  int total = 0;
  // playing() gives only names and counts, so the voices are walked again to check the position
  // and that a single voice is active.
  for (const rh::AudioVoice& v : rh::AudioSystem::of(engine).voices()) {
    if (!v.active) continue;
    ++total;
    EXPECT_NEAR(v.position.y, 0.5f, 0.1f) << "played where the cup landed";
  }
  EXPECT_EQ(total, 1);
}

// A list length and the clips that may be heard with it, which are all but the last two: 5 clips
// allow drop0 to drop2, 3 allow drop0, and fewer allow none.
struct DropSoundCase {
  int clips;
  std::vector<std::string> allowed;
};

class DropSoundTest : public LooseObjectTest,
                      public ::testing::WithParamInterface<DropSoundCase> {};

TEST_P(DropSoundTest, PickupableNeverPlaysTheLastTwoDropSounds) {
  const DropSoundCase& c = GetParam();
  addHouse(c.clips);
  // The bottle has no collider or body, so the contacts made below are the only ones it receives.
  auto* pickup = engine.createObject("Bottle").addComponent<Pickupable>();
  engine.frame(kPhysicsFrame);
  runSeconds(2.1);
  ASSERT_FALSE(pickup->warmUp);

  std::map<std::string, int> seen;
  for (int batch = 0; batch < 8; ++batch) {
    // The 240 contacts come in 8 batches of 30, which keeps the number of voices in use at once
    // down. The count is taken before the one-second frame, since that frame ends the clips.
    for (int i = 0; i < 30; ++i) pickup->onContactBegin(rh::Contact{});
    for (const auto& [name, count] : playing()) seen[name] += count;
    engine.frame(1.0);  // real time: the half-second clips end and free their voices
  }
  int total = 0;
  for (const auto& [name, count] : seen) {
    EXPECT_NE(std::find(c.allowed.begin(), c.allowed.end(), name), c.allowed.end()) << name;
    total += count;
  }
  for (const std::string& name : c.allowed) EXPECT_GT(seen[name], 0) << name << " is used";
  // Every contact has to sound when the list is long enough, and none may when it is too short.
  EXPECT_EQ(total, c.allowed.empty() ? 0 : 240) << "one sound per contact";
  const auto warnings =
      std::count_if(log->entries().begin(), log->entries().end(), [](const auto& e) {
        return e.text.find("drop sounds, at least 3 are needed") != std::string::npos;
      });
  // The short lists also get all 240 contacts, so a warning on each contact would show up here.
  EXPECT_EQ(warnings, c.clips < 3 ? 1 : 0) << "a short list is reported once";
}

// Three is the shortest list that still gives a sound; two and zero check the silent side of that
// limit.
INSTANTIATE_TEST_SUITE_P(ListSizes, DropSoundTest,
                         ::testing::Values(DropSoundCase{5, {"drop0", "drop1", "drop2"}},
                                           DropSoundCase{3, {"drop0"}}, DropSoundCase{2, {}},
                                           DropSoundCase{0, {}}),
                         [](const ::testing::TestParamInfo<DropSoundCase>& i) {
                           return std::to_string(i.param.clips) + "Clips";
                         });

TEST_F(LooseObjectTest, PickupableLogsTriggersAndAMissingHouse) {
  rh::SceneObject& ghost = engine.createObject("Ghost");
  ghost.addComponent<rh::BoxCollider>()->setTrigger(true);
  auto* pickup = ghost.addComponent<Pickupable>();
  engine.frame(kPhysicsFrame);
  EXPECT_TRUE(log->contains("This instance won't make sound because it's a trigger collider"));
  EXPECT_TRUE(log->contains("Hearth house class not found for Pickupable class!"));
  // Runs past the warm-up, so the silence checked below cannot be put down to it.
  runSeconds(2.1);
  pickup->onContactBegin(rh::Contact{});
  EXPECT_TRUE(playing().empty());
}

class BounceCounterTest : public LooseObjectTest {
 protected:
  rh::CloudDataConnector& addConnector() {
    auto* conn = engine.createObject("Cloud").addComponent<rh::CloudDataConnector>();
    // Set before the connector's data is first asked for, so the outbox file is placed in the
    // test's temporary folder.
    conn->dataDir = dir.path();
    return *conn;
  }
  TempDir dir;
};

TEST_F(BounceCounterTest, EachContactSavesTheNameAndSpeedOnlyWhileTracking) {
  rh::CloudDataConnector& conn = addConnector();
  auto* counter = engine.createObject("Ball").addComponent<BounceCounter>();
  EXPECT_TRUE(counter->trackBounces);
  counter->conn = &conn;
  rh::Contact contact;
  // A 3-4-5 triangle: the recorded value must be the length of the vector, 5, and not one of its
  // components.
  contact.relativeVelocity = {3.0f, 4.0f, 0.0f};
  counter->onContactBegin(contact);
  counter->trackBounces = false;
  counter->onContactBegin(contact);

  const std::vector<rh::CloudRecord> records = conn.data().pendingRecords();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].name, "Ball");
  EXPECT_FLOAT_EQ(records[0].value, 5.0f);
  EXPECT_TRUE(conn.data().isPersistent());
  EXPECT_EQ(conn.data().path(), dir.path() + "/cloud_outbox.jsonl");
}

TEST_F(BounceCounterTest, AFallOnTheFloorIsRecordedWithItsImpactSpeed) {
  rh::CloudDataConnector& conn = addConnector();
  addFloor();
  // The ball starts 2 m above its resting height of 0.5, so it should hit at sqrt(2 * 9.81 * 2),
  // about 6.26 m/s. The tolerance of 0.3 covers the speed gained in one physics step, about 0.2.
  rh::SceneObject& ball = addCrate("Ball", {0.0f, 0.5f + 2.0f, 0.0f});
  ball.addComponent<BounceCounter>()->conn = &conn;
  runSeconds(1.5);
  const std::vector<rh::CloudRecord> records = conn.data().pendingRecords();
  // The fall takes about 0.64 s of the 1.5 s run, so a single record also shows that lying on the
  // floor adds no more.
  ASSERT_EQ(records.size(), 1u);
  EXPECT_NEAR(records[0].value, std::sqrt(2.0f * 9.81f * 2.0f), 0.3f);
}

TEST_F(BounceCounterTest, WithoutAConnectorItSaysSoOnce) {
  auto* counter = engine.createObject("Ball").addComponent<BounceCounter>();
  counter->onContactBegin(rh::Contact{});
  counter->onContactBegin(rh::Contact{});
  EXPECT_EQ(log->count("BounceCounter \"Ball\": conn is not set; bounces are not reported"), 1);
}

TEST_F(LooseObjectTest, KillVolumeDestroysWhateverFallsIntoIt) {
  rh::SceneObject& pit = engine.createObject("Pit");
  pit.transform().setPosition({0.0f, -10.0f, 0.0f});
  // The volume reaches up to y = -9 and 2 m to each side. The first crate's underside has 3.5 m to
  // fall, about 0.84 s, so it is still there at 0.5 s and gone by 1.5 s.
  pit.addComponent<rh::BoxCollider>()->setSize({4.0f, 2.0f, 4.0f});
  pit.getComponent<rh::BoxCollider>()->setTrigger(true);
  pit.addComponent<DESTROYER>();
  rh::SceneObject& falling = addCrate("Falling", {0.0f, -5.0f, 0.0f});
  // This crate falls just as far but 10 m to the side, which shows that touching the volume
  // destroys an object and depth alone does not.
  rh::SceneObject& aside = addCrate("Aside", {10.0f, -5.0f, 0.0f});
  const rh::ObjectRef fallingRef(falling), asideRef(aside);
  runSeconds(0.5);
  EXPECT_TRUE(fallingRef) << "not there yet";
  runSeconds(1.0);
  EXPECT_FALSE(fallingRef);
  EXPECT_TRUE(asideRef);
  EXPECT_TRUE(pit.activeSelf()) << "the volume itself stays";
}

}  // namespace
}  // namespace game::world_test
