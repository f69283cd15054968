// The level buttons: number, lock, looks, best time and stored stars on the first showing and
// on every later one, that a locked button cannot be pressed, and starting a level through the
// main menu's loading screen. Also the shine the open buttons run.

#include "frontend/level_selection.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "frontend/button_shine.h"
#include "frontend/main_ui_controller.h"
#include "game/game_registry.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/log/log.h"
#include "platform/media/audio_source.h"
#include "platform/store/key_value_store.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "state/prefs_manager.h"
#include "ui/star_rating.h"

namespace game {
namespace {

using Json = nlohmann::json;

// Seconds per simulated frame. The shine test divides half a period by it to find how many frames
// to run, so changing it also moves the moment at which that test samples the colour.
constexpr double kStep = 0.1;
constexpr int kButtons = 4;
// Red, green and blue stay below 1, which leaves the shine room to raise them. The shine test
// compares against this tint while the button shines and expects exactly this tint back
// afterwards.
const glm::vec4 kButtonTint{0.8f, 0.6f, 0.2f, 1.0f};

// Paths start at a root object and join names with slashes, as in "Levels/Level1/Time1", so
// renaming an object in the scene means changing the paths built for it as well.
Json refTo(const std::string& path) {
  return Json{{"ref", path}};
}

// One level button like the shipped panel's: own image, button, sound source, shine and
// LevelSelection; a frame image holding the lock, a number object whose first child is the
// label, and the time text. Children are named per level so tests can find them by name.
Json levelButton(int level) {
  // Levels count from 0 in levelNo and in the saved state but from 1 in object names and labels:
  // level 0 is built as "Level1" at "Levels/Level1".
  const std::string n = std::to_string(level + 1);
  const std::string path = "Levels/Level" + n;
  Json fields{{"levelNo", level},
              {"levelTxt", refTo(path + "/Number" + n)},
              {"levelLock", refTo(path + "/Frame" + n + "/Lock" + n)},
              {"levelTimeText", refTo(path + "/Time" + n)},
              {"UnlockedImage", "test/level_open"},
              {"tapSound", "click"},
              {"source", refTo(path)},
              {"levelStars", refTo(path + "/Stars" + n)}};
  // The image starts with the locked sprite, so an open button must have swapped it for
  // UnlockedImage, while a locked one must have left it alone.
  Json image{{"type", "Image"},
             {"fields",
              {{"sprite", "test/level_locked"},
               {"colour", {kButtonTint.r, kButtonTint.g, kButtonTint.b, kButtonTint.a}}}}};
  // The press calls loadLevel on the button's own object, where LevelSelection sits next to the
  // Button. Tests can therefore go through click() instead of calling loadLevel directly.
  Json click{{"target", refTo(path)}, {"operation", "loadLevel"}};
  // Brace depth decides the JSON shape here: a list made up of pairs that start with a string
  // becomes an object, and one more pair of braces around it makes an array. {{"type", "Text"}} is
  // one component, {{{"type", "Text"}}} a list holding one.
  return Json{{"name", "Level" + n},
              {"components",
               {image,
                {{"type", "Button"}, {"fields", {{"onClick", {click}}}}},
                {{"type", "AudioSource"}},
                {{"type", "ButtonShine"}},
                {{"type", "LevelSelection"}, {"fields", fields}}}},
              {"children",
               {{{"name", "Frame" + n},
                 {"components", {{{"type", "Image"}}}},
                 {"children", {{{"name", "Lock" + n}}}}},
                {{"name", "Number" + n},
                 {"active", false},
                 {"children", {{{"name", "Label" + n}, {"components", {{{"type", "Text"}}}}}}}},
                {{"name", "Time" + n}, {"components", {{{"type", "Text"}}}}},
                {{"name", "Stars" + n},
                 {"components", {{{"type", "StarRating"}}}},
                 {"children",
                  {{{"name", "Star" + n + "a"}, {"components", {{{"type", "Image"}}}}},
                   {{"name", "Star" + n + "b"}, {"components", {{{"type", "Image"}}}}},
                   {{"name", "Star" + n + "c"}, {"components", {{{"type", "Image"}}}}}}}}}}};
}

// The level panel, optionally with a main menu whose loading screen loads "Gameplay".
std::string levelScene(bool withMenu) {
  Json levels{{"name", "Levels"}};
  // The missing "children" key starts as null, and the first push_back turns it into an array.
  for (int i = 0; i < kButtons; ++i) levels["children"].push_back(levelButton(i));
  // Json::array forces a list even while the panel is the sole entry; the menu and its loading
  // screen are appended to it below.
  Json objects = Json::array({levels});
  if (withMenu) {
    objects.push_back(
        {{"name", "Menu"},
         {"components",
          {{{"type", "MainUIController"},
            {"fields",
             {{"levelsSelection", refTo("Levels")}, {"loading", refTo("LoadingScreen")}}}}}}});
    // Starts inactive so that a test can see a press switch it on, and so that its loader does not
    // leave the scene before then.
    objects.push_back(
        {{"name", "LoadingScreen"},
         {"active", false},
         {"components", {{{"type", "loadscene"}, {"fields", {{"SceneName", "Gameplay"}}}}}}});
  }
  return Json{{"objects", objects}}.dump();
}

// The saved state of one level.
struct LevelState {
  bool open = false;
  std::string completeStatus;  // "" leaves the key out
  int bestTime = -1;           // -1 leaves the key out
  int stars = -1;              // -1 leaves the key out
};

// A temporary assets folder whose "Gameplay" scene is one marker object.
class TempAssets {
 public:
  TempAssets() {
    std::string pattern = (std::filesystem::temp_directory_path() / "rh_levels_XXXXXX").string();
    // mkdtemp overwrites the six X characters in place, which is why it gets the string's writable
    // buffer; the finished name is then in pattern.
    if (mkdtemp(pattern.data())) dir_ = pattern;
    std::filesystem::create_directories(dir_ + "/scenes");
    // The temporary stream closes at the end of this statement, so the file is complete on disk
    // before an engine reads it.
    std::ofstream(dir_ + "/scenes/Gameplay.json") << R"({"objects": [{"name": "GameplayMarker"}]})";
  }
  ~TempAssets() {
    std::error_code ignored;
    // The error_code overload reports a failed removal through its argument instead of throwing,
    // since an exception leaving a destructor would end the whole test program.
    std::filesystem::remove_all(dir_, ignored);
  }
  // A copy would hold the same path, and the first destructor to run would delete the folder under
  // the other one.
  TempAssets(const TempAssets&) = delete;
  TempAssets& operator=(const TempAssets&) = delete;
  const std::string& dir() const { return dir_; }

 private:
  std::string dir_;
};

// Tests write the saved state first, then call show(), then read the resulting objects by name.
// State stored after show() is checked after the panel has been switched off and on again.
class LevelSelectionTest : public ::testing::Test {
 protected:
  LevelSelectionTest() : engine(assets.dir()) {
    // Scene text names its components by type string, so the game's types are registered before a
    // test loads a scene.
    rh::registerGameComponents();
    engine.setBuildList({"Boot", "Main", "Gameplay"});
  }

  // Writes just the members that are set, so a second call adds to the stored state. store(1,
  // {.stars = 3}) keeps level 1 open and completed, and open = false does not lock a level again.
  void store(int level, const LevelState& s) {
    if (s.open) PrefsManager::setCurrentLevelStatus(level, PrefsManager::unLocked);
    if (!s.completeStatus.empty()) PrefsManager::setLevelCompleteStatus(level, s.completeStatus);
    if (s.bestTime >= 0) PrefsManager::setLevelBestTime(level, s.bestTime);
    if (s.stars >= 0) PrefsManager::setLevelsStars(level, s.stars);
  }
  // Builds the panel and runs its first frame.
  // With the main menu, the panel is opened the way the gun selection's play button does.
  void show(bool withMenu = false) {
    // ASSERT macros return from the function they stand in, so show() has to return void.
    ASSERT_TRUE(engine.loadSceneFromText("Main", levelScene(withMenu)));
    if (withMenu) {
      menu = engine.find("Menu")->getComponent<MainUIController>();
      ASSERT_NE(menu, nullptr);
      menu->OnClickGunSelectionPlay();
      ASSERT_TRUE(obj("Levels").activeSelf());
    }
    engine.frame(kStep);
  }

  // Searches hidden objects too, because locks, numbers, stars and the panel itself are inactive
  // in several of the states checked here.
  rh::SceneObject& obj(const std::string& name) {
    rh::SceneObject* o = engine.findIncludingInactive(name);
    EXPECT_NE(o, nullptr) << name;
    return *o;
  }
  std::string n(int level) { return std::to_string(level + 1); }
  rh::Button& button(int level) { return *obj("Level" + n(level)).getComponent<rh::Button>(); }
  rh::Image& ownImage(int level) { return *obj("Level" + n(level)).getComponent<rh::Image>(); }
  rh::Image& frame(int level) { return *obj("Frame" + n(level)).getComponent<rh::Image>(); }
  ButtonShine& shine(int level) { return *obj("Level" + n(level)).getComponent<ButtonShine>(); }
  std::string timeText(int level) { return obj("Time" + n(level)).getComponent<rh::Text>()->text; }
  std::string numberText(int level) {
    return obj("Label" + n(level)).getComponent<rh::Text>()->text;
  }
  bool lockShown(int level) { return obj("Lock" + n(level)).activeSelf(); }
  StarRating& stars(int level) { return *obj("Stars" + n(level)).getComponent<StarRating>(); }
  // Used for comparing addresses, never for reading the sprite. The checks rely on the registry
  // handing out the same object for the same name.
  const rh::Sprite* sprite(const char* name) {
    return rh::AssetRegistry<rh::Sprite>::get(name).get();
  }

  void expectOpen(int level) {
    SCOPED_TRACE("level " + std::to_string(level));
    EXPECT_FALSE(lockShown(level));
    EXPECT_TRUE(button(level).interactable);
    // The frame image stays on in both states; only the lock beneath it is switched. expectLocked
    // checks the same thing.
    EXPECT_TRUE(frame(level).enabled());
    EXPECT_EQ(ownImage(level).sprite.get(), sprite("test/level_open"));
  }
  void expectLocked(int level) {
    SCOPED_TRACE("level " + std::to_string(level));
    EXPECT_TRUE(lockShown(level));
    EXPECT_FALSE(button(level).interactable);
    EXPECT_TRUE(frame(level).enabled());
    EXPECT_EQ(ownImage(level).sprite.get(), sprite("test/level_locked"));
  }

  // Declaration order matters: the engine is constructed with the folder's path, so the folder
  // must exist first. Destruction runs in reverse, so the engine is gone before the folder is
  // removed.
  TempAssets assets;
  rh::ScopedLogCapture log;
  rh::Engine engine;
  MainUIController* menu = nullptr;
};

TEST_F(LevelSelectionTest, AFreshInstallationOpensOnlyTheFirstLevel) {
  PrefsManager::firstRunSetUp();
  show();
  expectOpen(0);
  EXPECT_TRUE(shine(0).enabled());
  EXPECT_TRUE(obj("Number1").activeSelf());  // built hidden, shown on an open level's first frame
  EXPECT_EQ(timeText(0), "--:--");
  for (int level = 1; level < kButtons; ++level) {
    expectLocked(level);
    EXPECT_FALSE(shine(level).enabled()) << level;
    EXPECT_FALSE(obj("Number" + n(level)).activeSelf()) << level;
  }
  // Locked levels get their label text as well, although the number object around it stays hidden.
  for (int level = 0; level < kButtons; ++level) EXPECT_EQ(numberText(level), n(level));
}

TEST_F(LevelSelectionTest, OpenLevelsShowTheirBestTimeOnceCompleted) {
  struct Case {
    LevelState state;
    const char* shown;
  };
  // The index is the level number, so the table needs one row for each of the kButtons buttons.
  // Row 2 has no stored time and reads as 0, hence "0 sec" and not the dashes.
  const Case cases[] = {
      {{.open = true}, "--:--"},
      {{.open = true, .completeStatus = "Completed", .bestTime = 42}, "42 sec"},
      {{.open = true, .completeStatus = "Completed"}, "0 sec"},
      {{.open = true, .completeStatus = "completed", .bestTime = 42}, "--:--"},  // exact compare
  };
  for (int level = 0; level < kButtons; ++level) store(level, cases[level].state);
  show();
  for (int level = 0; level < kButtons; ++level) {
    expectOpen(level);
    EXPECT_EQ(timeText(level), cases[level].shown) << level;
  }
}

TEST_F(LevelSelectionTest, OpenLevelsShowTheirStoredStarsAndLockedOnesNone) {
  struct Case {
    LevelState state;
    int shown;  // -1: the stars are hidden
  };
  // Level 2 stores 9 stars but the rating has three star images, so 3 are shown. Level 3 has a
  // stored result but no open status, so its stars are hidden altogether.
  const Case cases[] = {
      {{.open = true}, 0},  // never completed
      {{.open = true, .completeStatus = "Completed", .stars = 2}, 2},
      {{.open = true, .completeStatus = "Completed", .stars = 9}, 3},  // a bad store value
      {{.completeStatus = "Completed", .stars = 3}, -1},               // locked again
  };
  for (int level = 0; level < kButtons; ++level) store(level, cases[level].state);
  show();
  for (int level = 0; level < kButtons; ++level) {
    SCOPED_TRACE(level);
    const bool shownAtAll = cases[level].shown >= 0;
    EXPECT_EQ(obj("Stars" + n(level)).activeSelf(), shownAtAll);
    if (shownAtAll) {
      EXPECT_EQ(stars(level).shown(), cases[level].shown);
    }
  }
  // A better result shows on the next showing of the panel.
  store(1, {.stars = 3});
  // No frame runs between the reactivation and the check, so the refresh has to happen during
  // setActive itself.
  obj("Levels").setActive(false);
  obj("Levels").setActive(true);
  EXPECT_EQ(stars(1).shown(), 3);
}

TEST_F(LevelSelectionTest, OnlyTheExactStatusUnlockedOpensALevel) {
  // Even level 0 gets no special treatment: it opens through its stored status, and "unlocked"
  // differs from PrefsManager::unLocked. Level 3 has nothing stored and must be locked as well.
  PrefsManager::setCurrentLevelStatus(0, "unlocked");
  PrefsManager::setCurrentLevelStatus(1, "Completed");
  store(2, {.completeStatus = "Completed", .bestTime = 42});  // finished once, locked again
  show();
  for (int level = 0; level < kButtons; ++level) expectLocked(level);
  EXPECT_EQ(timeText(2), "");  // a locked button shows no time
}

TEST_F(LevelSelectionTest, ALevelOpenedLaterOpensItsButtonOnTheNextShowing) {
  store(0, {.open = true});
  show();
  expectLocked(1);
  store(1, {.open = true, .completeStatus = "Completed", .bestTime = 75});
  // Level 0 was opened by the first store call and stays open; this call adds its result, which
  // replaces the dashes with "31 sec".
  store(0, {.completeStatus = "Completed", .bestTime = 31});
  obj("Levels").setActive(false);
  obj("Levels").setActive(true);
  expectOpen(1);
  EXPECT_EQ(timeText(1), "75 sec");
  EXPECT_EQ(timeText(0), "31 sec");
  expectLocked(2);
}

TEST_F(LevelSelectionTest, ALockedButtonCannotBePressed) {
  PrefsManager::firstRunSetUp();
  PrefsManager::setCurrentLevel(0);
  show(/*withMenu=*/true);
  // The button is active and enabled, so the refused click below can come only from its
  // interactable flag. Button 0 shows that the panel does accept presses.
  ASSERT_TRUE(button(2).isActiveAndEnabled());
  ASSERT_TRUE(button(0).isInteractable());
  EXPECT_FALSE(button(2).click());
  EXPECT_EQ(PrefsManager::getCurrentLevel(), 0);
  EXPECT_FALSE(obj("LoadingScreen").activeSelf());
}

TEST_F(LevelSelectionTest, PressingAnOpenLevelStoresItAndLoadsTheLevelScene) {
  PrefsManager::firstRunSetUp();
  store(2, {.open = true});
  show(/*withMenu=*/true);
  std::string loaded;
  engine.addSceneChangedListener(
      [&](const rh::SceneInfo&, const rh::SceneInfo& now) { loaded = now.name; });

  ASSERT_TRUE(button(2).click());
  EXPECT_EQ(PrefsManager::getCurrentLevel(), 2);
  // Reads the raw key as well, so a renamed key is noticed even when the setter and getter still
  // agree. The default of -1 tells a missing key from level 0.
  EXPECT_EQ(engine.store().getInt("CurrentLevel", -1), 2);
  // The panel and the loading screen have already changed places when click() returns; the scene
  // change itself needs the frames run below.
  EXPECT_FALSE(obj("Levels").activeSelf());
  EXPECT_TRUE(obj("LoadingScreen").activeSelf());

  engine.runFrames(3, kStep);
  EXPECT_EQ(loaded, "Gameplay");
  EXPECT_NE(engine.find("GameplayMarker"), nullptr);
}

TEST_F(LevelSelectionTest, WithoutAMainMenuTheLevelIsStoredAndTheMissingMenuReported) {
  PrefsManager::firstRunSetUp();
  store(1, {.open = true});
  show();
  ASSERT_TRUE(button(1).click());
  EXPECT_TRUE(obj("Level2").getComponent<rh::AudioSource>()->isPlaying());  // the tap
  EXPECT_EQ(PrefsManager::getCurrentLevel(), 1);
  EXPECT_TRUE(log->containsSubstring("no main menu"));
  EXPECT_EQ(engine.activeScene().name, "Main");
}

TEST_F(LevelSelectionTest, TheShineBrightensAnOpenButtonAndLetsGoWhenSwitchedOff) {
  store(0, {.open = true});
  show();
  ButtonShine& s = shine(0);
  EXPECT_FLOAT_EQ(s.shineAt(0.0f), 0.0f);
  EXPECT_FLOAT_EQ(s.shineAt(s.period / 2), s.strength);
  // The end of a cycle may leave a tiny rounding remainder, and EXPECT_FLOAT_EQ against zero would
  // accept practically none, hence the explicit tolerance.
  EXPECT_NEAR(s.shineAt(s.period), 0.0f, 1e-5f);

  // Runs about half a cycle, to sample near the peak. The cast drops a partial frame: a period of
  // 2 seconds would give 1 / 0.1 = 10 frames.
  engine.runFrames(static_cast<int>(s.period / 2 / kStep), kStep);
  const glm::vec4 shining = ownImage(0).colour;
  EXPECT_GT(shining.r, kButtonTint.r);
  EXPECT_GT(shining.b, kButtonTint.b);
  EXPECT_FLOAT_EQ(shining.a, kButtonTint.a);

  s.setEnabled(false);
  // An exact comparison with no frame in between: switching the shine off must itself put the
  // original colour back.
  EXPECT_EQ(ownImage(0).colour, kButtonTint);
  EXPECT_EQ(ownImage(1).colour, kButtonTint);  // locked: never shone
}

}  // namespace
}  // namespace game
