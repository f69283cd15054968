// Replacing scenes: plain and asynchronous loads, survivors, and the scene-changed notice.

#include <gtest/gtest.h>

#include <memory>

#include "engine_test_support.h"
#include "platform/engine/scene_load.h"

namespace rh::engine_test {
namespace {

// A survivor that switches scenes from a timed sequence.
class SceneSwitcher : public Component {
 public:
  std::vector<uint64_t> resumedAt;
  std::string sceneAtResume;
  float progressAtStart = -1.0f;

  Sequence switchTo(std::string name) {
    std::shared_ptr<AsyncOperation> op = engine().loadSceneAsync(name);
    progressAtStart = op->progress();
    co_await op;
    resumedAt.push_back(engine().time().frameCount);
    sceneAtResume = engine().activeScene().name;
  }
};

class EngineScenes : public ::testing::Test {
 protected:
  EngineScenes() {
    registerTestComponents();
    journal().clear();
    assets.writeScene("First", R"({"objects": [
        {"name": "Lamp", "components": [{"type": "TestRecorder"}],
         "children": [{"name": "Bulb", "components": [{"type": "TestRecorder"}]}]}]})");
    assets.writeScene("Second", R"({"objects": [
        {"name": "Door", "components": [{"type": "TestRecorder"}]}]})");
    assets.writeScene("Broken", R"({"objects": [ {"name": )");
    engine.setBuildList({"First", "Second", "Broken"});
    EXPECT_TRUE(engine.loadSceneNow("First"));
    engine.frame(kFrame);
    takeJournal();
  }
  ~EngineScenes() override { journal().clear(); }

  TempAssets assets;
  Engine engine{assets.dir()};
};

const Lines kFirstSceneGoes = {"Lamp.disabled", "Bulb.disabled", "Lamp.destroyed",
                               "Bulb.destroyed"};

Lines concat(Lines a, const Lines& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST_F(EngineScenes, LoadByNameReplacesTheSceneAtTheEndOfTheFrame) {
  const uint32_t serialBefore = engine.activeScene().serial;
  ObjectRef lamp = engine.find("Lamp");
  ASSERT_TRUE(lamp);
  EXPECT_EQ(engine.activeScene().name, "First");
  EXPECT_EQ(engine.activeScene().buildIndex, 0);

  ASSERT_TRUE(engine.loadScene("Second"));
  EXPECT_TRUE(lamp) << "nothing happens before the end of the frame";
  engine.frame(kFrame);
  EXPECT_EQ(takeJournal(), concat(concat({"Lamp.frame", "Bulb.frame"}, kFirstSceneGoes),
                                  {"Door.created", "Door.enabled"}));
  EXPECT_FALSE(lamp);
  EXPECT_EQ(engine.find("Bulb"), nullptr);
  EXPECT_NE(engine.find("Door"), nullptr);
  EXPECT_EQ(engine.activeScene().name, "Second");
  EXPECT_EQ(engine.activeScene().buildIndex, 1);
  EXPECT_NE(engine.activeScene().serial, serialBefore);
  engine.frame(kFrame);
  EXPECT_EQ(takeJournal(), (Lines{"Door.firstFrame", "Door.frame"}));
}

TEST_F(EngineScenes, LoadByIndexAndTheLastRequestOfAFrameWins) {
  ASSERT_TRUE(engine.loadScene(1));
  engine.frame(kFrame);
  EXPECT_EQ(engine.activeScene().name, "Second");

  ASSERT_TRUE(engine.loadScene("First"));
  ASSERT_TRUE(engine.loadScene(1));
  engine.frame(kFrame);
  EXPECT_EQ(engine.activeScene().name, "Second");
  EXPECT_EQ(engine.find("Lamp"), nullptr);
}

TEST_F(EngineScenes, UnknownScenesAreRefusedWithAnError) {
  ScopedLogCapture log;
  EXPECT_FALSE(engine.loadScene("Attic"));
  EXPECT_FALSE(engine.loadScene(3));
  EXPECT_FALSE(engine.loadScene(-1));
  EXPECT_EQ(engine.loadSceneAsync("Attic"), nullptr);
  EXPECT_EQ(engine.loadSceneAsync(9), nullptr);
  EXPECT_EQ(errorLines(log.sink()),
            (Lines{"Scene \"Attic\" is not in the build list", "No scene with build index 3",
                   "No scene with build index -1", "Scene \"Attic\" is not in the build list",
                   "No scene with build index 9"}));
  engine.frame(kFrame);
  EXPECT_EQ(engine.activeScene().name, "First");
}

TEST_F(EngineScenes, BrokenSceneLeavesTheOldSceneRunning) {
  const size_t objects = engine.objectCount();
  ScopedLogCapture log;
  ASSERT_TRUE(engine.loadScene("Broken"));
  engine.frame(kFrame);
  EXPECT_EQ(errorLines(log.sink()).size(), 1u);
  EXPECT_EQ(engine.activeScene().name, "First");
  EXPECT_EQ(engine.objectCount(), objects);
  EXPECT_EQ(takeJournal(), (Lines{"Lamp.frame", "Bulb.frame"}));
}

TEST_F(EngineScenes, AsyncLoadReportsProgressWhileTheOldSceneRunsUntilTheSwap) {
  std::shared_ptr<AsyncOperation> op = engine.loadSceneAsync("Second");
  ASSERT_NE(op, nullptr);
  EXPECT_EQ(op->progress(), 0.0f);
  EXPECT_FALSE(op->isDone());

  std::vector<float> progress;
  for (int i = 0; i < 2; ++i) {
    engine.frame(kFrame);
    progress.push_back(op->progress());
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(engine.activeScene().name, "First");
    EXPECT_EQ(engine.find("Door"), nullptr) << "built objects stay out of the world";
    EXPECT_EQ(takeJournal(), (Lines{"Lamp.frame", "Bulb.frame"}));
  }
  engine.frame(kFrame);
  progress.push_back(op->progress());
  EXPECT_EQ(progress, (std::vector<float>{0.3f, 0.9f, 1.0f}));
  EXPECT_TRUE(op->isDone());
  EXPECT_EQ(engine.activeScene().name, "Second");
  EXPECT_EQ(takeJournal(), concat(concat({"Lamp.frame", "Bulb.frame"}, kFirstSceneGoes),
                                  {"Door.created", "Door.enabled"}));
  engine.frame(kFrame);
  EXPECT_EQ(takeJournal(), (Lines{"Door.firstFrame", "Door.frame"}));
}

TEST_F(EngineScenes, AsyncLoadOfABrokenSceneFinishesFailedAndChangesNothing) {
  ScopedLogCapture log;
  auto op = std::dynamic_pointer_cast<SceneLoad>(engine.loadSceneAsync("Broken"));
  ASSERT_NE(op, nullptr);
  engine.runFrames(3, kFrame);
  EXPECT_TRUE(op->isDone());
  EXPECT_TRUE(op->failed());
  EXPECT_EQ(errorLines(log.sink()).size(), 1u);
  EXPECT_EQ(engine.activeScene().name, "First");
  EXPECT_NE(engine.find("Lamp"), nullptr);
}

TEST_F(EngineScenes, SurvivorsKeepTheirStateAndTheirCallbacks) {
  SceneObject& lamp = *engine.find("Lamp");
  SceneObject& survivor = engine.createObject("Survivor", &lamp);  // moved to the root
  Recorder* r = survivor.addComponent<Recorder>();
  engine.createObject("Pocket", &survivor).addComponent<Recorder>();
  engine.keepAcrossLoads(survivor);
  EXPECT_EQ(survivor.parent(), nullptr);
  engine.frame(kFrame);
  r->recordFrames = false;
  takeJournal();

  ASSERT_TRUE(engine.loadScene("Second"));
  engine.frame(kFrame);
  EXPECT_EQ(takeJournal(),
            concat(concat({"Lamp.frame", "Bulb.frame", "Pocket.frame"}, kFirstSceneGoes),
                   {"Door.created", "Door.enabled"}));
  EXPECT_EQ(engine.find("Survivor"), &survivor);
  EXPECT_NE(engine.find("Survivor/Pocket"), nullptr);
  engine.frame(kFrame);
  EXPECT_EQ(r->frames, 3) << "its frame count carried on through the load";
  EXPECT_EQ(takeJournal(), (Lines{"Door.firstFrame", "Pocket.frame", "Door.frame"}));
}

TEST_F(EngineScenes, SceneChangedListenersHearEveryLoad) {
  Lines heard;
  const int id =
      engine.addSceneChangedListener([&](const SceneInfo& previous, const SceneInfo& now) {
        heard.push_back(previous.name + "->" + now.name);
        EXPECT_NE(previous.serial, now.serial);
        EXPECT_EQ(engine.activeScene().name, now.name);
      });
  ASSERT_TRUE(engine.loadScene("Second"));
  engine.frame(kFrame);
  ASSERT_TRUE(engine.loadSceneNow("First"));
  EXPECT_EQ(heard, (Lines{"First->Second", "Second->First"}));
  engine.removeSceneChangedListener(id);
  ASSERT_TRUE(engine.loadSceneNow("Second"));
  EXPECT_EQ(heard.size(), 2u);
}

TEST_F(EngineScenes, ASequenceCanWaitForAnAsyncLoad) {
  SceneObject& keeper = engine.createObject("Keeper");
  engine.keepAcrossLoads(keeper);
  SceneSwitcher* s = keeper.addComponent<SceneSwitcher>();
  const uint64_t start = engine.time().frameCount;
  s->startSequence(s->switchTo("Second"));
  EXPECT_EQ(s->progressAtStart, 0.0f);
  engine.runFrames(6, kFrame);
  // Read, build and swap at the ends of three frames; the sequence resumes in the next one.
  EXPECT_EQ(s->resumedAt, (std::vector<uint64_t>{start + 4}));
  EXPECT_EQ(s->sceneAtResume, "Second");
}

TEST(EngineScenesTeardown, DestroyingTheEngineDuringAnAsyncLoadIsSafe) {
  registerTestComponents();
  TempAssets assets;
  assets.writeScene("Next",
                    R"({"objects": [{"name": "Door", "components": [{"type": "TestRecorder"}]}]})");
  std::shared_ptr<AsyncOperation> held;
  {
    Engine engine(assets.dir());
    engine.setBuildList({"Next"});
    held = engine.loadSceneAsync("Next");
    engine.runFrames(2, kFrame);  // built, not yet swapped in
    EXPECT_EQ(held->progress(), 0.9f);
  }
  EXPECT_TRUE(held->isDone()) << "a load cut short by the engine's end is over, not pending";
  held.reset();  // outlives its engine: must not touch it
  journal().clear();
}

}  // namespace
}  // namespace rh::engine_test
