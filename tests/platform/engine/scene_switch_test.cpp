// Replacing scenes: plain and asynchronous loads, survivors, and the scene-changed notice.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "engine_test_support.h"
#include "platform/engine/scene_load.h"
#include "platform/engine/scene_loader.h"

namespace rh::engine_test {
namespace {

// A survivor that switches scenes from a timed sequence.
class SceneSwitcher : public Component {
 public:
  // A list and not a single number, so that being resumed twice would show.
  std::vector<uint64_t> resumedAt;
  std::string sceneAtResume;
  // Starts at a value that progress does not take, to tell "never ran" from a real 0.
  float progressAtStart = -1.0f;

  // The name is taken by value: a coroutine keeps its parameters across a suspension, whereas a
  // reference would outlive the temporary string made at the call.
  Sequence switchTo(std::string name) {
    std::shared_ptr<AsyncOperation> op = engine().loadSceneAsync(name);
    progressAtStart = op->progress();
    // The wait spans the scene change, so the object carrying this component must be kept across
    // loads or the rest would not run.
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
    // Cut off in the middle, so it fails as soon as the text is parsed. A missing component type,
    // used further down, fails later, during the build.
    assets.writeScene("Broken", R"({"objects": [ {"name": )");
    // The position in this list is the build index: First is 0, Second 1, Broken 2.
    engine.setBuildList({"First", "Second", "Broken"});
    // EXPECT and not ASSERT, because ASSERT returns from the function and cannot be used in a
    // constructor.
    EXPECT_TRUE(engine.loadSceneNow("First"));
    // Gets the first-frame callbacks out of the way, so that each test starts with plain "frame"
    // lines from Lamp and Bulb.
    engine.frame(kFrame);
    takeJournal();
  }
  ~EngineScenes() override { journal().clear(); }

  TempAssets assets;
  Engine engine{assets.dir()};
};

// What tearing down First writes: both components are disabled before either is destroyed, the
// parent ahead of the child.
const Lines kFirstSceneGoes = {"Lamp.disabled", "Bulb.disabled", "Lamp.destroyed",
                               "Bulb.destroyed"};

// Takes the first list as a copy, so kFirstSceneGoes and other constants can be passed without
// being changed.
Lines concat(Lines a, const Lines& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST_F(EngineScenes, LoadByNameReplacesTheSceneAtTheEndOfTheFrame) {
  const uint32_t serialBefore = engine.activeScene().serial;
  // An ObjectRef turns false when its object is destroyed, which a plain pointer could not show.
  ObjectRef lamp = engine.find("Lamp");
  ASSERT_TRUE(lamp);
  EXPECT_EQ(engine.activeScene().name, "First");
  EXPECT_EQ(engine.activeScene().buildIndex, 0);

  ASSERT_TRUE(engine.loadScene("Second"));
  EXPECT_TRUE(lamp) << "nothing happens before the end of the frame";
  engine.frame(kFrame);
  // The old scene still gets its full frame, is then torn down, and only after that is the new one
  // created.
  EXPECT_EQ(takeJournal(), concat(concat({"Lamp.frame", "Bulb.frame"}, kFirstSceneGoes),
                                  {"Door.created", "Door.enabled"}));
  EXPECT_FALSE(lamp);
  EXPECT_EQ(engine.find("Bulb"), nullptr);
  EXPECT_NE(engine.find("Door"), nullptr);
  EXPECT_EQ(engine.activeScene().name, "Second");
  EXPECT_EQ(engine.activeScene().buildIndex, 1);
  EXPECT_NE(engine.activeScene().serial, serialBefore);
  engine.frame(kFrame);
  // Door came in at the end of the previous frame, so its first-frame callback waits for this one.
  EXPECT_EQ(takeJournal(), (Lines{"Door.firstFrame", "Door.frame"}));
}

TEST_F(EngineScenes, LoadByIndexAndTheLastRequestOfAFrameWins) {
  ASSERT_TRUE(engine.loadScene(1));
  engine.frame(kFrame);
  EXPECT_EQ(engine.activeScene().name, "Second");

  // Both requests are accepted; the second replaces the first. Had both been carried out, or the
  // first one won, a Lamp would be there.
  ASSERT_TRUE(engine.loadScene("First"));
  ASSERT_TRUE(engine.loadScene(1));
  engine.frame(kFrame);
  EXPECT_EQ(engine.activeScene().name, "Second");
  EXPECT_EQ(engine.find("Lamp"), nullptr);
}

TEST_F(EngineScenes, UnknownScenesAreRefusedWithAnError) {
  ScopedLogCapture log;
  EXPECT_FALSE(engine.loadScene("Attic"));
  // The list has three entries, 0 to 2, so 3 is the first index past the end.
  EXPECT_FALSE(engine.loadScene(3));
  EXPECT_FALSE(engine.loadScene(-1));
  EXPECT_EQ(engine.loadSceneAsync("Attic"), nullptr);
  EXPECT_EQ(engine.loadSceneAsync(9), nullptr);
  EXPECT_EQ(errorLines(log.sink()),
            (Lines{"Scene \"Attic\" is not in the build list", "No scene with build index 3",
                   "No scene with build index -1", "Scene \"Attic\" is not in the build list",
                   "No scene with build index 9"}));
  // A refused request must leave nothing waiting for the end of the frame.
  engine.frame(kFrame);
  EXPECT_EQ(engine.activeScene().name, "First");
}

TEST_F(EngineScenes, BrokenSceneLeavesTheOldSceneRunning) {
  const size_t objects = engine.objectCount();
  ScopedLogCapture log;
  // The request succeeds because the name is in the build list; the file is not read until the end
  // of the frame, which is where the error appears.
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
  // One stage at the end of each frame: scene file 0.05, templates 0.15, build 0.9. The fourth
  // frame makes the swap and brings it to 1.
  for (int i = 0; i < 3; ++i) {
    engine.frame(kFrame);
    progress.push_back(op->progress());
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(engine.activeScene().name, "First");
    EXPECT_EQ(engine.find("Door"), nullptr) << "built objects stay out of the world";
    EXPECT_EQ(takeJournal(), (Lines{"Lamp.frame", "Bulb.frame"}));
  }
  engine.frame(kFrame);
  progress.push_back(op->progress());
  EXPECT_EQ(progress, (std::vector<float>{0.05f, 0.15f, 0.9f, 1.0f}));
  EXPECT_TRUE(op->isDone());
  EXPECT_EQ(engine.activeScene().name, "Second");
  EXPECT_EQ(takeJournal(), concat(concat({"Lamp.frame", "Bulb.frame"}, kFirstSceneGoes),
                                  {"Door.created", "Door.enabled"}));
  engine.frame(kFrame);
  EXPECT_EQ(takeJournal(), (Lines{"Door.firstFrame", "Door.frame"}));
}

TEST_F(EngineScenes, AsyncLoadOfABrokenSceneFinishesFailedAndChangesNothing) {
  ScopedLogCapture log;
  // The cast gives the test the SceneLoad itself, to ask whether it failed: isDone() is true for a
  // failed load as well.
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
  // Made as a child of Lamp, which is about to go. keepAcrossLoads has to detach it, or it would
  // be destroyed with its parent.
  SceneObject& survivor = engine.createObject("Survivor", &lamp);  // moved to the root
  Recorder* r = survivor.addComponent<Recorder>();
  engine.createObject("Pocket", &survivor).addComponent<Recorder>();
  engine.keepAcrossLoads(survivor);
  EXPECT_EQ(survivor.parent(), nullptr);
  engine.frame(kFrame);
  // Silences the survivor's own frame lines while its counter runs on; that is why
  // "Survivor.frame" is absent from the lists below and Pocket's lines are present.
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
  // One frame before the load, the frame of the load and one after it make 3; a component made
  // anew would have counted fewer.
  EXPECT_EQ(r->frames, 3) << "its frame count carried on through the load";
  // Door's first-frame callback comes ahead of the frame callbacks, even those of the older
  // Pocket.
  EXPECT_EQ(takeJournal(), (Lines{"Door.firstFrame", "Pocket.frame", "Door.frame"}));
}

TEST_F(EngineScenes, SceneChangedListenersHearEveryLoad) {
  Lines heard;
  const int id =
      engine.addSceneChangedListener([&](const SceneInfo& previous, const SceneInfo& now) {
        heard.push_back(previous.name + "->" + now.name);
        // The serial differs for every load, and by the time of the call the new scene is already
        // the active one.
        EXPECT_NE(previous.serial, now.serial);
        EXPECT_EQ(engine.activeScene().name, now.name);
      });
  ASSERT_TRUE(engine.loadScene("Second"));
  engine.frame(kFrame);
  // loadSceneNow does not wait for a frame, so the listener has been called when it returns.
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
  // One frame more than is needed. The swap comes at the end of frame start + 4 and the sequence
  // resumes in start + 5; the sixth would reveal a second resumption.
  engine.runFrames(6, kFrame);
  // Scene file, templates, build and swap at the ends of four frames; the sequence resumes in
  // the next one.
  EXPECT_EQ(s->resumedAt, (std::vector<uint64_t>{start + 5}));
  EXPECT_EQ(s->sceneAtResume, "Second");
}

// A scene of `roots` root objects, each with one recording component.
std::string sceneOfRoots(int roots, const std::string& broken = "") {
  std::string json = R"({"objects": [)";
  for (int i = 0; i < roots; ++i) {
    // The room named in broken gets a component type that is not registered, so the build fails
    // when it reaches that room, with the rooms before it already made.
    const std::string type = broken == "Room" + std::to_string(i) ? "NoSuchType" : "TestRecorder";
    json += (i ? "," : "") + std::string(R"({"name": "Room)") + std::to_string(i) +
            R"(", "components": [{"type": ")" + type + R"("}]})";
  }
  return json + "]}";
}

// The build of an asynchronous load is spread over frames by the load pace (work per frame): a
// frame for the scene file and one for its (no) templates, the build at the pace, a frame for
// the swap. Meanwhile the old scene plays on untouched and nothing of the new one is live.
TEST_F(EngineScenes, AsyncLoadBuildsAtTheLoadPaceWhileTheOldScenePlaysOn) {
  // Five rooms are ten pieces of work. A room is not split: at pace 1 a frame builds one room, so
  // five build frames and three others make 8. At pace 3 a frame takes two rooms (2 is under 3, 4
  // is not), so three build frames make 6. At 1000 one build frame is enough, which makes 4.
  assets.writeScene("Hall", sceneOfRoots(5));
  engine.setBuildList({"First", "Second", "Broken", "Hall"});
  struct Case {
    size_t pace;
    int frames;  // to the swap, inclusive
  };
  // Each room is two pieces of work (the object and its component).
  for (const Case& c : {Case{1, 8}, Case{3, 6}, Case{1000, 4}}) {
    SCOPED_TRACE(c.pace);
    // Each case starts again from First; otherwise the second one would begin in Hall.
    ASSERT_TRUE(engine.loadSceneNow("First"));
    engine.frame(kFrame);
    takeJournal();
    SceneLoadPace::of(engine).set(c.pace);
    std::shared_ptr<AsyncOperation> op = engine.loadSceneAsync("Hall");
    ASSERT_NE(op, nullptr);
    int frames = 0;
    float last = op->progress();
    // The limit of 20 ends the loop if a load stalls; the comparison of frame counts then fails.
    while (!op->isDone() && frames < 20) {
      engine.frame(kFrame);
      ++frames;
      // In the frame of the swap the old scene is gone, so the checks below no longer hold.
      if (op->isDone()) break;
      EXPECT_GT(op->progress(), last) << "every frame moves the load on";
      EXPECT_LT(op->progress(), 1.0f);
      last = op->progress();
      EXPECT_EQ(engine.activeScene().name, "First");
      EXPECT_EQ(engine.find("Room0"), nullptr) << "built objects stay out of the world";
      EXPECT_EQ(takeJournal(), (Lines{"Lamp.frame", "Bulb.frame"}));
    }
    EXPECT_EQ(frames, c.frames);
    EXPECT_EQ(op->progress(), 1.0f);
    EXPECT_EQ(engine.activeScene().name, "Hall");
    Lines created;
    for (int i = 0; i < 5; ++i) {
      EXPECT_NE(engine.find("Room" + std::to_string(i)), nullptr);
      created.push_back("Room" + std::to_string(i) + ".created");
      created.push_back("Room" + std::to_string(i) + ".enabled");
    }
    Lines journal = takeJournal();
    // The journal of the swap frame also holds First's last frame and teardown. rfind with
    // position 0 gives 0 only for lines that begin with "Room"; the others are dropped.
    std::erase_if(journal, [](const std::string& l) { return l.rfind("Room", 0) != 0; });
    EXPECT_EQ(journal, created) << "the whole scene goes live in the frame of the swap";
  }
  // A pace of 0 would never build anything, so set() raises it to 1.
  SceneLoadPace::of(engine).set(0);
  EXPECT_EQ(SceneLoadPace::of(engine).workPerFrame, 1u) << "a load always moves on";
}

TEST_F(EngineScenes, AnAsyncLoadFailingHalfwayFreesWhatItBuiltAndKeepsTheOldScene) {
  assets.writeScene("Hall", sceneOfRoots(5, "Room3"));
  engine.setBuildList({"First", "Hall"});
  SceneLoadPace::of(engine).set(1);
  // Taken before the load starts; the count must rise during the build and return to exactly this
  // after the failure.
  const size_t objects = engine.objectCount();
  ScopedLogCapture log;
  auto op = std::dynamic_pointer_cast<SceneLoad>(engine.loadSceneAsync("Hall"));
  ASSERT_NE(op, nullptr);
  engine.runFrames(3, kFrame);
  EXPECT_FALSE(op->isDone());
  EXPECT_GT(engine.objectCount(), objects) << "two rooms are built by now";
  // Room3 is the fourth room. At pace 1 it is reached in the fourth build frame, which is the
  // sixth frame in all.
  engine.runFrames(3, kFrame);
  EXPECT_TRUE(op->isDone());
  EXPECT_TRUE(op->failed());
  const Lines errors = errorLines(log.sink());
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("Room3"), std::string::npos) << errors[0];
  EXPECT_EQ(engine.objectCount(), objects);
  EXPECT_EQ(engine.activeScene().name, "First");
  EXPECT_NE(engine.find("Lamp"), nullptr);
}

// Ahead of the build, every template file a scene uses is read once, nested uses too, a share
// at a time; files that cannot be read are left to the build, which reports them.
TEST(TemplateReaderTest, ReadsEveryTemplateOnceNestedOnesTooAShareAtATime) {
  TempAssets assets;
  assets.writeFile("templates/chair.json", R"({"object": {"name": "Chair"}})");
  assets.writeFile(
      "templates/table.json",
      R"({"object": {"name": "Table", "children": [{"template": "templates/chair"}]}})");
  // The table is named with and without ".json", and the chair is used by the scene and inside the
  // table; both must still be read once.
  const Json scene = Json::parse(R"({"objects": [
      {"template": "templates/table"}, {"template": "templates/table.json"},
      {"name": "Corner", "children": [{"template": "templates/chair"}]},
      {"template": "templates/missing"}]})");
  {
    TemplateReader reader(assets.dir(), scene);
    // One byte a share: one file per call.
    std::vector<size_t> readAfter;
    std::vector<bool> doneAfter;
    for (int call = 0; call < 3; ++call) {
      doneAfter.push_back(reader.readSome(1));
      readAfter.push_back(reader.filesRead());
    }
    // Two calls read the two files. The third adds none, as templates/missing cannot be read, and
    // is the one that reports that the work is done.
    EXPECT_EQ(readAfter, (std::vector<size_t>{1, 2, 2}));
    EXPECT_EQ(doneAfter, (std::vector<bool>{false, false, true}));
  }
  TemplateReader reader(assets.dir(), scene);
  // A share of 1 MiB is far more than these files hold, so a single call finishes.
  EXPECT_TRUE(reader.readSome(1 << 20));
  std::vector<std::string> files;
  for (const auto& [file, doc] : reader.take()) {
    // Cuts off the temporary directory, which is not known beforehand.
    files.push_back(file.substr(assets.dir().size()));
    EXPECT_TRUE(doc->contains("object"));
  }
  EXPECT_EQ(files, (std::vector<std::string>{"/templates/chair.json", "/templates/table.json"}));
}

TEST(EngineScenesTeardown, DestroyingTheEngineDuringAnAsyncLoadIsSafe) {
  // A plain TEST has no fixture, so it registers the component types itself.
  registerTestComponents();
  TempAssets assets;
  assets.writeScene("Next",
                    R"({"objects": [{"name": "Door", "components": [{"type": "TestRecorder"}]}]})");
  // Declared outside the block so that the operation outlives the engine that made it.
  std::shared_ptr<AsyncOperation> held;
  {
    Engine engine(assets.dir());
    engine.setBuildList({"Next"});
    held = engine.loadSceneAsync("Next");
    engine.runFrames(3, kFrame);  // built, not yet swapped in
    EXPECT_EQ(held->progress(), 0.9f);
  }
  EXPECT_TRUE(held->isDone()) << "a load cut short by the engine's end is over, not pending";
  held.reset();  // outlives its engine: must not touch it

  // Cut short halfway through the build, and after reading the scene file.
  assets.writeScene("Hall", sceneOfRoots(5));
  // One frame reads the scene file alone. Four add the templates and, at pace 1, two of the five
  // rooms, so the engine ends with objects built but not in the world.
  for (int frames : {4, 1}) {
    {
      Engine engine(assets.dir());
      engine.setBuildList({"Next", "Hall"});
      SceneLoadPace::of(engine).set(1);
      held = engine.loadSceneAsync("Hall");
      engine.runFrames(frames, kFrame);
      EXPECT_FALSE(held->isDone());
    }
    EXPECT_TRUE(held->isDone());
    held.reset();
  }
  // No fixture does this here, and the journal would carry over into the next test.
  journal().clear();
}

}  // namespace
}  // namespace rh::engine_test
