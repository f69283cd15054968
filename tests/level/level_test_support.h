/*
 * Turns a CampaignSpec into the JSON text of a scene and gives tests a fixture that loads it and
 * plays it frame by frame. The builders at the bottom make single objects, components and path
 * references; hudObject and levelObject combine them, and campaignScene joins the results and
 * wires the controller to them. References are plain paths, so a renamed or moved object needs its
 * path changed wherever it is written. A test fills the store first, because the controller
 * chooses its level during the load, then calls load() or startLevel() and moves time on with
 * advance().
 */
#pragma once
// A campaign scene for the level tests, built as scene-file text from a small description: the
// HUD with its dialogs, texts and task-list row template, the level controller, the player's
// weapon list, and one object per level with its waves, start point and hint.
//
// Object names are unique, so tests find anything with find("Name").

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "game/game_registry.h"
#include "level/level.h"
#include "level/levels_controller.h"
#include "level/ui_controller.h"
#include "platform/character/register.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/log/log.h"
#include "platform/media/audio_source.h"
#include "platform/store/key_value_store.h"
#include "platform/ui/text.h"

namespace game::level_test {

using Json = nlohmann::json;

struct WaveSpec {
  int props = 3;
  int friendly = 0;
};

// The type string also decides which field names the times are written under, and a LevelFreeTime
// leaves levelTime out altogether.
struct LevelSpec {
  // "LevelTimeTrial", "LevelFreeTime", "Level", or "" for an object without a Level.
  std::string type = "LevelTimeTrial";
  int levelTime = 60;
  int time3 = 40;
  int time2 = 20;
  std::vector<WaveSpec> waves{WaveSpec{}};
  int headShotCount = 0;
  int cashFor1Star = 100;
  std::string message = "Smash the kitchen";
  // When false, the start object is still built and only the level's reference to it is left out.
  bool withStart = true;
};

// Apart from withController, which removes the controller object as well, the flags for
// references, cut-scene and reload button drop just the field that points at an object; the object
// itself stays in the scene.
struct CampaignSpec {
  std::vector<LevelSpec> levels{LevelSpec{}};
  bool clearStore = false;
  bool withController = true;
  bool hudReferenced = true;     // the controller's _UIController is set
  bool playerReferenced = true;  // the controller's player is set
  bool ourPlayerReferenced = true;
  bool withCutScene = true;
  int initialFriendly = 0;
  bool showStartPopup = false;
  std::vector<int> meleeWeapons{0, 7};
  bool withReloadButton = true;
};

// The active key is written only for objects that start switched off, so the loader's default
// covers the rest.
inline Json object(const std::string& name, bool active = true) {
  Json o{{"name", name}};
  if (!active) o["active"] = false;
  return o;
}

// Takes the object by value and returns the extended copy, so calls can be nested to stack several
// components in order. The first push_back turns the missing "components" entry into an array, and
// empty fields are left out of the text.
inline Json withComponent(Json o, const std::string& type, Json fields = Json::object()) {
  Json c{{"type", type}};
  if (!fields.empty()) c["fields"] = std::move(fields);
  o["components"].push_back(std::move(c));
  return o;
}

// The path starts at a root object and names each parent, as in "HUD/PauseDialog/Sensitivity".
inline Json refTo(const std::string& path) {
  return Json{{"ref", path}};
}

inline Json text(const std::string& name) {
  return withComponent(object(name), "Text");
}

// The field table comes first and the tree it points into is built below it. The two must agree:
// "HUD/Templates/Row" works only because Row is a child of Templates, which is a child of HUD.
inline Json hudObject(const CampaignSpec& plan) {
  Json fields{
      {"pauseDialog", refTo("HUD/PauseDialog")},
      {"source", refTo("HUD")},
      {"clickSound", "click"},
      {"ItemsList", refTo("HUD/ItemsList")},
      {"startLevelText", refTo("HUD/StartDialog/StartText")},
      {"levelsStartDialog", refTo("HUD/StartDialog")},
      {"hudWaveText", refTo("HUD/WaveText")},
      {"hudEnemyText", refTo("HUD/EnemyText")},
      {"hudTimeText", refTo("HUD/TimeText")},
      {"headShotEffect", refTo("HUD/HeadShotEffect")},
      {"itemListParent", refTo("HUD/ItemsList/ItemParent")},
      {"itemsListTemplate", refTo("HUD/Templates/Row")},
      {"completeTaskBg", "task_done"},
      {"completedTaskColor", Json::array({0.2, 0.8, 0.2, 1.0})},
      {"sensitivitySlider", refTo("HUD/PauseDialog/Sensitivity")},
      {"cfpPanel", refTo("HUD/CfpPanel")},
      {"topBarPanel", refTo("HUD/TopBar")},
      {"LowText", refTo("HUD/PauseDialog/LowText")},
      {"MedText", refTo("HUD/PauseDialog/MedText")},
      {"HighText", refTo("HUD/PauseDialog/HighText")},
      {"btnZoom", refTo("HUD/CfpPanel/BtnZoom")},
      {"meeleWeaponsIndex", plan.meleeWeapons},
      {"showStartPopup", plan.showStartPopup},
      {"failureSound", "failure"},
      {"gameOverDialog", refTo("HUD/GameOverDialog")},
      {"gameOverMessage", refTo("HUD/GameOverDialog/Message")},
      {"levelCompleteDialog", refTo("HUD/LevelCompleteDialog")},
      {"levelNumberText", refTo("HUD/StartDialog/LevelNumber")},
      {"levelNumberFormat", "LEVEL {n}"},
      {"timeLimitText", refTo("HUD/StartDialog/TimeLimit")},
      {"timeLimitFormat", "TIME LIMIT {n} SEC"},
      {"noTimeLimitText", "NO TIME LIMIT"},
  };
  // Without a controller in the scene this path would lead nowhere, so the field is left out with
  // it.
  if (plan.withController) fields["_levelController"] = refTo("Controller");
  if (plan.withReloadButton) fields["btnReload"] = refTo("HUD/CfpPanel/BtnReload");

  // The AudioSource sits on the HUD object itself, which is why the "source" field refers to plain
  // "HUD".
  Json hud = withComponent(withComponent(object("HUD"), "AudioSource"), "UIController", fields);
  Json row = withComponent(object("Row"), "Image");
  row["children"] = {text("RowName"), text("RowCount")};
  // The parent is switched off, so the row inside it stays hidden while it serves as a template.
  Json templates = object("Templates", false);
  // Json::array makes the single child an explicit one-element list; bare braces around one JSON
  // value can be taken as a copy of that value instead.
  templates["children"] = Json::array({row});
  Json start = object("StartDialog", false);
  start["children"] = Json::array({text("StartText"), text("LevelNumber"), text("TimeLimit")});
  Json items = object("ItemsList", false);
  items["children"] = Json::array({object("ItemParent")});
  Json pause = object("PauseDialog", false);
  pause["children"] = {withComponent(object("Sensitivity"), "Slider"), text("LowText"),
                       text("MedText"), text("HighText")};
  Json gameOver = object("GameOverDialog", false);
  gameOver["children"] = Json::array({text("Message")});
  Json cfp = object("CfpPanel");
  cfp["children"] = {object("BtnZoom"), object("BtnReload")};
  Json scopes = object("Scopes");
  // Four scopes, Scope0 to Scope3, to match the four paths in the controller's gunsScope; changing
  // one count means changing the other.
  for (int i = 0; i < 4; ++i) {
    scopes["children"].push_back(
        withComponent(object("Scope" + std::to_string(i), false), "Image"));
  }
  hud["children"] = {start,
                     items,
                     pause,
                     gameOver,
                     object("LevelCompleteDialog", false),
                     cfp,
                     object("TopBar"),
                     object("HeadShotEffect", false),
                     text("WaveText"),
                     text("EnemyText"),
                     text("TimeText"),
                     templates,
                     scopes};
  return hud;
}

// The index goes into each name to keep names unique: level 1 with two waves gives Level1 holding
// L1Wave0, L1Wave1, L1Start and L1Indicator.
inline Json levelObject(const LevelSpec& plan, int index) {
  const std::string prefix = "L" + std::to_string(index);
  Json level = object("Level" + std::to_string(index));
  Json waves = Json::array();
  for (size_t w = 0; w < plan.waves.size(); ++w) {
    const std::string name = prefix + "Wave" + std::to_string(w);
    level["children"].push_back(object(name));
    waves.push_back({{"waveParent", refTo("Levels/Level" + std::to_string(index) + "/" + name)},
                     {"levelsProp", plan.waves[w].props},
                     {"levelsFriendly", plan.waves[w].friendly}});
  }
  Json start = object(prefix + "Start");
  // x depends on the index, so the start points differ: level 0 starts at (3, 0, -2) and level 1
  // at (4, 0, -2). A test can therefore tell whose start was used.
  start["position"] = {3.0 + index, 0.0, -2.0};
  start["rotation"] = {0.0, 90.0, 0.0};
  level["children"].push_back(start);
  level["children"].push_back(object(prefix + "Indicator", false));
  // An empty type still yields the waves, start and indicator children, just no level component on
  // the parent.
  if (plan.type.empty()) return level;

  Json fields{{"LevelStartMessage", plan.message},
              {"ItemsList", "unused"},
              {"levelsWave", waves},
              {"headShotCount", plan.headShotCount},
              {"cashFor1Star", plan.cashFor1Star}};
  if (plan.withStart) {
    fields["playerStartPosition"] =
        refTo("Levels/Level" + std::to_string(index) + "/" + prefix + "Start");
  }
  const std::string levelPath = "Levels/Level" + std::to_string(index) + "/";
  // The time trial takes levelsTime and the timeFor fields, and it is the one kind whose indicator
  // is referenced. The last branch uses the base property names levelTime, time3Star and
  // time2Star, and any other type string lands there too.
  if (plan.type == "LevelTimeTrial") {
    fields["levelsTime"] = plan.levelTime;
    fields["timeFor3Star"] = plan.time3;
    fields["timeFor2Star"] = plan.time2;
    fields["Indicators"] = Json::array({refTo(levelPath + prefix + "Indicator")});
  } else if (plan.type == "LevelFreeTime") {
    fields["timeFor3Star"] = plan.time3;
    fields["timeFor2Star"] = plan.time2;
  } else {
    fields["levelTime"] = plan.levelTime;
    fields["time3Star"] = plan.time3;
    fields["time2Star"] = plan.time2;
  }
  return withComponent(level, plan.type, fields);
}

// The HUD refers to the controller, and the controller to the levels and player, all of which come
// later in the list, so references have to be resolved once the objects exist.
inline std::string campaignScene(const CampaignSpec& plan) {
  Json objects = Json::array();
  objects.push_back(hudObject(plan));

  Json levels = object("Levels");
  levels["children"] = Json::array();
  Json levelRefs = Json::array();
  for (size_t i = 0; i < plan.levels.size(); ++i) {
    levels["children"].push_back(levelObject(plan.levels[i], static_cast<int>(i)));
    // Same order as the children, so a stored CurrentLevel of 1 selects Level1.
    levelRefs.push_back(refTo("Levels/Level" + std::to_string(i)));
  }

  if (plan.withController) {
    Json fields{
        {"isClearStore", plan.clearStore},
        {"levels", levelRefs},
        {"gunsScope", Json::array({refTo("HUD/Scopes/Scope0"), refTo("HUD/Scopes/Scope1"),
                                   refTo("HUD/Scopes/Scope2"), refTo("HUD/Scopes/Scope3")})},
        {"levelsFriendly", plan.initialFriendly},
        {"ennviroment", refTo("Environment")},
        {"pigeons", refTo("Pigeons")},
        {"fadeImage", refTo("FadeImage")}};
    if (plan.hudReferenced) fields["_UIController"] = refTo("HUD");
    if (plan.playerReferenced) fields["player"] = refTo("PlayerRoot/Player");
    if (plan.ourPlayerReferenced) fields["ourPlayer"] = refTo("PlayerRoot");
    if (plan.withCutScene) fields["startCutScene"] = refTo("StartCutScene");
    objects.push_back(withComponent(object("Controller"), "LevelsController", fields));
  }

  Json playerRoot = object("PlayerRoot");
  playerRoot["children"] = Json::array({withComponent(object("Player"), "WeaponList")});
  objects.push_back(playerRoot);
  objects.push_back(levels);
  // These four start switched off so that a test can see the controller or the cut-scene turn them
  // on.
  objects.push_back(object("Environment", false));
  objects.push_back(object("Pigeons", false));
  objects.push_back(object("FadeImage", false));
  objects.push_back(object("StartCutScene", false));
  return Json{{"objects", objects}}.dump();
}

// Frames of a quarter second: four make exactly one second of game time at time scale 1.
constexpr double kStep = 0.25;

// The members are public because free helper functions in the test files take the fixture by
// reference and call find(). registerTypes is static so that a test with its own local engine can
// use it as well.
class CampaignTest : public ::testing::Test {
 public:
  CampaignTest() { registerTypes(); }

  // The character layer's types are named too, in case the engine does not do it itself.
  static void registerTypes() {
    rh::registerCharacterComponents();
    rh::registerGameComponents();
  }

  rh::KeyValueStore& store() { return engine.store(); }

  // The usual store of a returning player: the opening cut-scene has played.
  void returningPlayer(int currentLevel = 0) {
    // Call this before load(): the level is picked during the load, so a later change would come
    // too late for that scene.
    store().setInt("FirstCutScene", 1);
    store().setInt("CurrentLevel", currentLevel);
  }

  // Loads the scene; the controller's set-up has run, its start waits for the first frame.
  void load(const CampaignSpec& plan = {}) {
    // A failed ASSERT leaves only load(), not the test that called it, so the message carries the
    // last log line to show why the scene was refused.
    ASSERT_TRUE(engine.loadSceneFromText("Gameplay", campaignScene(plan))) << lastLine();
    controller =
        plan.withController ? find("Controller")->getComponent<LevelsController>() : nullptr;
    hud = find("HUD")->getComponent<UIController>();
    ASSERT_NE(hud, nullptr);
  }

  // Loads, runs the first frame and presses the start button; the task list then closes, so
  // the clock runs at time scale 1. The first tick has already run.
  void startLevel(const CampaignSpec& plan = {}) {
    load(plan);
    // This frame runs the controller's start, which opens the start dialog and freezes time; the
    // button press has to come after it.
    engine.frame(kStep);
    hud->OnCLickLevelStart();
    hud->ItemsDialogueClose(find("ItemsList"));
  }

  // Adding a half rounds to the nearest whole frame: 1.75 seconds is 7 frames, and 0.3 seconds
  // becomes 1.
  void advance(double seconds) { engine.runFrames(static_cast<int>(seconds / kStep + 0.5), kStep); }

  std::string lastLine() { return log->entries().empty() ? "" : log->entries().back().text; }
  // Inactive objects are included because the dialogs, effects and hints start switched off.
  rh::SceneObject* find(const std::string& name) { return engine.findIncludingInactive(name); }
  // Looks at the object's own switch and ignores its parents, so a text inside a closed dialog
  // still counts as on. A missing object counts as off.
  bool isOn(const std::string& name) {
    rh::SceneObject* o = find(name);
    return o && o->activeSelf();
  }
  std::string textOf(const std::string& name) {
    rh::SceneObject* o = find(name);
    rh::Text* t = o ? o->getComponent<rh::Text>() : nullptr;
    // The marker text keeps a missing object or component apart from a text that is merely empty.
    return t ? t->text : "<no text>";
  }
  // The message counts only while its dialog is open, so text left in a closed dialog reads as no
  // reason.
  std::string gameOverReason() { return isOn("GameOverDialog") ? textOf("Message") : ""; }

  // Declared before the engine, so it is built first and destroyed last and can catch lines logged
  // while the engine starts up or shuts down.
  rh::ScopedLogCapture log;
  rh::Engine engine;
  // Both pointers are borrowed from the loaded scene and are set again by load(), so a pointer
  // copied before a reload must not be used after it.
  LevelsController* controller = nullptr;
  UIController* hud = nullptr;
};

}  // namespace game::level_test
