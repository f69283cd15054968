/*
 * Flies a cut-scene camera along a small path built from JSON text and checks where it is, which
 * way it faces and what happens at the end. Each test first calls load(), which builds the scene
 * and fills the pointers the checks use. The cut-scene starts switched off, and switching it on
 * starts the flight. Engine frames of half a second then move the camera until the duration is
 * over, when the end object comes on and the scene call reaches the listener. Log lines are
 * captured to check how bad data is reported.
 */
#include "level/cut_scene_player.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/game_registry.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/log/log.h"
#include "platform/math/mathx.h"

namespace game {
namespace {

// Half a second is exact in binary, so frames add up without rounding: 8 of them are exactly the 4
// s of the default flight.
constexpr double kStep = 0.5;

// Counts the scene calls that reach it.
class FinishListener : public rh::Component {
 public:
  // The operation name must match the one in the scene's "onFinished" entry, or the count stays at
  // 0.
  FinishListener() {
    defineOperation("Finished", [this](const rh::MessageArg&) { ++calls; });
  }
  int calls = 0;
};

// A camera path along two legs: 10 m along +X facing +X, then 10 m along +Z facing back (-Z),
// flown in 4 s. `%FIELDS%` lets a test replace the player's fields.
constexpr const char* kDefaultFields = R"({
  "cameraObject": {"ref": "CutScene/Camera"},
  "points": [{"ref": "CutScene/Path/P1"}, {"ref": "CutScene/Path/P2"}, {"ref": "CutScene/Path/P3"}],
  "duration": 4,
  "endObject": {"ref": "CutScene/End"},
  "onFinished": [{"target": {"ref": "Listener"}, "operation": "Finished"}]})";

// `fields` is pasted in as it stands, so it must be a whole JSON object. The camera starts far
// from every point, which makes its placement at the first one visible, and End starts off so that
// its switching on can be seen.
std::string sceneWith(const std::string& fields) {
  return R"({"objects": [
    {"name": "Listener"},
    {"name": "CutScene", "active": false,
     "components": [{"type": "CutScenePlayer", "fields": )" +
         fields + R"(}],
     "children": [
       {"name": "Camera", "position": [50, 50, 50]},
       {"name": "Path", "children": [
         {"name": "P1", "position": [0, 0, 0], "rotation": [0, 0, 0]},
         {"name": "P2", "position": [10, 0, 0], "rotation": [0, 90, 0]},
         {"name": "P3", "position": [10, 0, 10], "rotation": [0, 180, 0]}]},
       {"name": "End", "active": false}]}]})";
}

class CutScenePlayerTest : public ::testing::Test {
 protected:
  // The component types have to be registered before a scene is loaded, or its text could not name
  // CutScenePlayer.
  CutScenePlayerTest() { rh::registerGameComponents(); }

  void load(const std::string& fields = kDefaultFields) {
    ASSERT_TRUE(engine.loadSceneFromText("CutScene", sceneWith(fields)));
    // Added in code because this type belongs to the test and is not named in the scene text. It
    // must be in place before the flight ends.
    listener = engine.find("Listener")->addComponent<FinishListener>();
    // The cut-scene is inactive after loading, so it needs the search that includes inactive
    // objects.
    cutScene = engine.findIncludingInactive("CutScene");
    ASSERT_NE(cutScene, nullptr);
    player = cutScene->getComponent<CutScenePlayer>();
    camera = &cutScene->transform().find("Camera")->object();
    end = &cutScene->transform().find("End")->object();
  }

  // The camera's yaw in degrees, [0, 360).
  float yaw() const { return rh::quatToEulerDegrees(camera->transform().rotation()).y; }
  glm::vec3 position() const { return camera->transform().position(); }
  int errorsOrWarnings() {
    int n = 0;
    for (const auto& e : log->entries()) n += e.level >= rh::LogLevel::Warning ? 1 : 0;
    return n;
  }

  // Declared before the engine, so it is built first and destroyed last, and covers the engine's
  // whole life.
  rh::ScopedLogCapture log;
  rh::Engine engine;
  // These point into the loaded scene, so a second load() must set them all again before they are
  // used.
  FinishListener* listener = nullptr;
  rh::SceneObject* cutScene = nullptr;
  CutScenePlayer* player = nullptr;
  rh::SceneObject* camera = nullptr;
  rh::SceneObject* end = nullptr;
};

TEST_F(CutScenePlayerTest, FliesThroughThePointsThenSwitchesOnItsEnd) {
  load();
  cutScene->setActive(true);
  EXPECT_EQ(position(), glm::vec3(0.0f)) << "placed at the first point when switched on";
  EXPECT_TRUE(player->isPlaying());

  // `frames` counts from the stop before, not from the start. Two frames are 1 s, half of the
  // first 2 s leg: 5 m along and 45 of its 90 degrees. The last stop is at 3.5 s, three quarters
  // into the second leg: 7.5 m and 90 + 67.5 = 157.5 degrees.
  struct Stop {
    int frames;
    glm::vec3 at;
    float yaw;
  };
  // Each leg takes half of the 4 s.
  for (const Stop& s : {Stop{2, {5, 0, 0}, 45}, Stop{2, {10, 0, 0}, 90}, Stop{2, {10, 0, 5}, 135},
                        Stop{1, {10, 0, 7.5f}, 157.5f}}) {
    engine.runFrames(s.frames, kStep);
    SCOPED_TRACE("after " + std::to_string(player->elapsed()) + " s");
    EXPECT_NEAR(glm::distance(position(), s.at), 0.0f, 1e-4f);
    EXPECT_NEAR(yaw(), s.yaw, 1e-2f);
    EXPECT_FALSE(end->activeSelf());
    EXPECT_TRUE(camera->activeSelf());
    EXPECT_EQ(listener->calls, 0);
  }
  engine.frame(kStep);  // 4 s
  EXPECT_NEAR(glm::distance(position(), glm::vec3(10, 0, 10)), 0.0f, 1e-4f);
  EXPECT_TRUE(end->activeSelf());
  EXPECT_FALSE(camera->activeSelf()) << "the player's own camera takes over";
  EXPECT_FALSE(player->isPlaying());
  EXPECT_EQ(listener->calls, 1);

  // Five more seconds after the end, to catch a finish call that repeats every frame.
  engine.runFrames(10, kStep);
  EXPECT_EQ(listener->calls, 1) << "finishes once";
  EXPECT_EQ(errorsOrWarnings(), 0);
}

TEST_F(CutScenePlayerTest, HoldsStillWhileTheGameIsPaused) {
  load();
  cutScene->setActive(true);
  engine.runFrames(2, kStep);
  engine.setTimeScale(0.0f);
  // Twenty frames would be 10 s, more than the whole flight, but at time scale 0 the camera must
  // stay where it was after 1 s.
  engine.runFrames(20, kStep);
  EXPECT_NEAR(glm::distance(position(), glm::vec3(5, 0, 0)), 0.0f, 1e-4f);
  EXPECT_FALSE(end->activeSelf());
  engine.setTimeScale(1.0f);
  // The remaining 3 s of the 4, which shows that the pause took nothing from the flight and added
  // nothing to it.
  engine.runFrames(6, kStep);
  EXPECT_TRUE(end->activeSelf());
}

TEST_F(CutScenePlayerTest, SwitchedOnAgainItPlaysFromTheStart) {
  load();
  cutScene->setActive(true);
  engine.runFrames(8, kStep);
  ASSERT_EQ(listener->calls, 1);
  cutScene->setActive(false);
  // Switched off by hand, so the last check passes only if the second flight switches it on again.
  end->setActive(false);
  cutScene->setActive(true);
  EXPECT_EQ(position(), glm::vec3(0.0f));
  // The first flight ended by switching the camera off, so a replay has to bring it back.
  EXPECT_TRUE(camera->activeSelf());
  engine.runFrames(8, kStep);
  EXPECT_EQ(listener->calls, 2);
  EXPECT_TRUE(end->activeSelf());
}

TEST_F(CutScenePlayerTest, ASinglePointHoldsTheCameraThere) {
  load(R"({"cameraObject": {"ref": "CutScene/Camera"}, "points": [{"ref": "CutScene/Path/P2"}],
           "duration": 1, "endObject": {"ref": "CutScene/End"}, "cameraOffAtEnd": false})");
  cutScene->setActive(true);
  // With one point there is no leg to fly; halfway through, the camera must already have that
  // point's place and rotation.
  engine.frame(kStep);
  EXPECT_EQ(position(), glm::vec3(10, 0, 0));
  EXPECT_NEAR(yaw(), 90.0f, 1e-2f);
  engine.frame(kStep);
  EXPECT_TRUE(end->activeSelf());
  EXPECT_TRUE(camera->activeSelf()) << "cameraOffAtEnd is off";
}

// Whatever is missing, the cut-scene reports it and still ends, so the HUD behind it comes back.
TEST_F(CutScenePlayerTest, BadDataIsReportedAndTheCutSceneStillEnds) {
  struct Case {
    const char* name;
    const char* fields;
    const char* error;
    // Frames of half a second until End comes on: 2 for a duration of 1 s, and 1 where the
    // duration is unusable and the cut-scene ends on its first frame.
    int framesToEnd;
  };
  const Case cases[] = {
      {"no camera", R"({"points": [{"ref": "CutScene/Path/P1"}], "duration": 1,
                        "endObject": {"ref": "CutScene/End"}})",
       "no cameraObject", 2},
      {"no points", R"({"cameraObject": {"ref": "CutScene/Camera"}, "duration": 1,
                        "endObject": {"ref": "CutScene/End"}})",
       "no points", 2},
      {"zero duration", R"({"cameraObject": {"ref": "CutScene/Camera"},
                            "points": [{"ref": "CutScene/Path/P1"}], "duration": 0,
                            "endObject": {"ref": "CutScene/End"}})",
       "is not a positive number of seconds", 1},
      {"negative duration", R"({"cameraObject": {"ref": "CutScene/Camera"},
                                "points": [{"ref": "CutScene/Path/P1"}], "duration": -3,
                                "endObject": {"ref": "CutScene/End"}})",
       "is not a positive number of seconds", 1},
      {"unset point", R"({"cameraObject": {"ref": "CutScene/Camera"},
                          "points": [{"ref": "CutScene/Path/P1"}, null, {"ref": "CutScene/Path/P2"}],
                          "duration": 1, "endObject": {"ref": "CutScene/End"}})",
       "point 1 is not set", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared so that an error from the case before cannot satisfy this one.
    log->clear();
    load(c.fields);
    cutScene->setActive(true);
    // Checked before any frame runs: the report comes from switching the cut-scene on.
    EXPECT_TRUE(log->containsSubstring(c.error)) << "no error line for " << c.name;
    // Stops one frame short of the end. For the unusable durations this is zero frames, so
    // switching on alone must not yet end the cut-scene.
    engine.runFrames(c.framesToEnd - 1, kStep);
    EXPECT_FALSE(end->activeSelf()) << "ended early";
    engine.frame(kStep);
    EXPECT_TRUE(end->activeSelf());
  }
  log->clear();
  // With no end object there is nothing to see switch on, so the end is read from isPlaying()
  // after the single frame that 0.5 s takes.
  load(R"({"cameraObject": {"ref": "CutScene/Camera"}, "duration": 0.5})");
  cutScene->setActive(true);
  engine.frame(kStep);
  EXPECT_FALSE(player->isPlaying());
  EXPECT_TRUE(log->containsSubstring("no endObject to switch on"));
}

}  // namespace
}  // namespace game
