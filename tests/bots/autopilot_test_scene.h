/*
 * Turns a SceneSpec into JSON text and runs it in an engine with the bot installed. Small builders
 * return pieces of Json that are nested into larger objects, and sceneText gathers these in one
 * "objects" array. The pieces are tied together by reference strings, so renaming an object means
 * changing the references to it as well. A test calls load, advances frames with runUntil or the
 * engine, and then reads the result from the bot, the captured log and the objects it finds. Other
 * tests reuse the builders and patch their output by name or component index, so names and
 * component order matter beyond this header.
 */
#pragma once
// A small campaign scene for the autopilot tests, written as scene-file text from a short
// description: a floor, a player rig with one rifle under its look camera, a HUD with its start
// dialog, task list and level-end dialogs (real buttons on a canvas), a popup, a level
// controller with one level of waves of props, and characters with body parts and heads.
//
// The scene is loaded under the name "Gameplay", so the bot plays it. Object names are unique;
// tests find anything with engine.find("Path/To/Object").

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "bots/autopilot.h"
#include "game/game_registry.h"
#include "level/levels_controller.h"
#include "platform/character/character_hooks.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/log/log.h"
#include "platform/store/key_value_store.h"

namespace game::autopilot_test {

using Json = nlohmann::json;

// One frame at 60 frames a second, so a budget written as 60 * 20 frames is twenty seconds of game
// time.
inline constexpr double kDt = 1.0 / 60.0;

// Tests fill this by position in braces, as in {"Vase", "destruction", {0, 0, 5}}, so reordering
// the fields would break them; a size left out keeps its default.
struct PropSpec {
  std::string name;
  std::string type = "destruction";  // destruction, MetalBarrel, CorridorLamp or DeskLamp
  glm::vec3 position{0.0f};
  glm::vec3 size{0.4f, 0.5f, 0.4f};  // of its box collider, standing on `position`
};

struct CharacterSpec {
  std::string name = "ZombieNPC";
  bool friendly = false;
  glm::vec3 feet{0.0f};
  // Counted from 0, while the wave objects are named from Wave1. An index with no matching wave
  // puts the character nowhere in the scene.
  int wave = -1;  // -1: at the scene's root, else under that wave
  float hitPoints = 100;
};

struct BoxSpec {
  std::string name;
  glm::vec3 centre{0.0f};
  glm::vec3 size{1.0f};
};

struct SceneSpec {
  std::vector<std::vector<PropSpec>> waves;
  std::vector<CharacterSpec> characters;
  std::vector<BoxSpec> walls;
  int headShotCount = 0;
  glm::vec3 playerStart{0.0f};
  float playerYaw = 0;  // degrees; 0 faces +Z
  float weaponRange = 60;
  // Used both as the magazine's size and as the rounds in it at the start, so a value of 2 leads
  // to a reload after two shots.
  int magazine = 10;
  int reserve = 100;
  float fireRate = 4;
  float damage = 200;
  float lookSensitivity = 2;
  std::vector<nlohmann::json> extraObjects;  // written into the scene as they are
};

inline Json vec(const glm::vec3& v) {
  return Json::array({v.x, v.y, v.z});
}

// The string is either a path from a root object, such as Player/Camera, or the bare "id" of a
// nested object that has one, as the waves and lamp meshes do.
inline Json refTo(const std::string& path) {
  return Json{{"ref", path}};
}

inline Json component(const std::string& type, Json fields = Json::object()) {
  Json c{{"type", type}};
  // Leaves the "fields" key out when there is nothing to set, so code that patches a component
  // can't count on the key being there.
  if (!fields.empty()) c["fields"] = std::move(fields);
  return c;
}

// A Button pushed onto the result becomes the third component, after UiRect and Image. The
// "active" key is written just for boxes that start inactive.
inline Json uiBox(const std::string& name, Json rect, bool active = true) {
  Json o{{"name", name},
         {"components", {component("UiRect", std::move(rect)), component("Image")}}};
  if (!active) o["active"] = false;
  return o;
}

// Anchors at the parent's two opposite corners with no extra size make the box fill its parent.
// The outer braces become a JSON object because each element is a pair that begins with a string,
// while {0, 0} stays an array.
inline Json fullScreen() {
  return {{"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"sizeDelta", {0, 0}}};
}

// The click calls the operation on the HUD object. An empty operation gives a button without
// onClick, as for the popup's OkButton, which GenericPopup is given by reference instead. A null
// argument is left out of the call.
inline Json button(const std::string& name, Json at, const std::string& operation,
                   Json argument = nullptr) {
  Json o = uiBox(name, {{"anchoredPosition", std::move(at)}, {"sizeDelta", {200, 80}}});
  Json call{{"target", refTo("HUD")}, {"operation", operation}};
  if (!argument.is_null()) call["argument"] = std::move(argument);
  Json fields = Json::object();
  if (!operation.empty()) fields["onClick"] = Json::array({call});
  o["components"].push_back(component("Button", fields));
  return o;
}

// The dialogs and the task list start inactive and are handed to the UIController by path. Its
// place as third component is relied on by the open-world scene, which edits its fields by index.
inline Json hudObject() {
  Json start = uiBox("StartDialog", fullScreen(), false);
  start["children"] = Json::array({button("StartButton", {0, -100}, "OnCLickLevelStart")});
  Json items = uiBox("ItemsList", fullScreen(), false);
  Json row{{"name", "Row"},
           {"children",
            {{{"name", "RowName"}, {"components", {component("Text")}}},
             {{"name", "RowCount"}, {"components", {component("Text")}}}}}};
  items["children"] = {{{"name", "Rows"}},
                       button("CloseButton", {0, -200}, "ItemsDialogueClose", "HUD/ItemsList")};
  // The row prototype sits under an inactive parent, so it isn't shown itself, yet the controller
  // can still reach it through itemsListTemplate.
  Json templates{{"name", "Templates"}, {"active", false}, {"children", Json::array({row})}};
  Json fields{{"ItemsList", refTo("HUD/ItemsList")},
              {"levelsStartDialog", refTo("HUD/StartDialog")},
              {"itemListParent", refTo("HUD/ItemsList/Rows")},
              {"itemsListTemplate", refTo("HUD/Templates/Row")},
              {"gameOverDialog", refTo("HUD/GameOverDialog")},
              {"levelCompleteDialog", refTo("HUD/LevelCompleteDialog")},
              {"_levelController", refTo("GameManager")}};
  Json hud{{"name", "HUD"},
           {"components",
            {component("Canvas", {{"referenceResolution", {1280, 720}},
                                  {"scaleMode", "ScaleWithScreenSize"}}),
             component("AudioSource"), component("UIController", fields)}},
           {"children",
            {start, items, uiBox("GameOverDialog", fullScreen(), false),
             uiBox("LevelCompleteDialog", fullScreen(), false), templates}}};
  return hud;
}

inline Json popupObject() {
  Json panel = uiBox("Panel", fullScreen(), false);
  panel["children"] = Json::array({button("OkButton", {0, 0}, "")});
  // The popupName is the key a test passes to ShowPopup, so "Info" has to match there.
  Json entry{{"popupName", "Info"},
             {"panel", refTo("Popups/Panel")},
             {"btn_ok", refTo("Popups/Panel/OkButton")}};
  return {{"name", "Popups"},
          {"components",
           {component("Canvas", {{"referenceResolution", {1280, 720}},
                                 {"scaleMode", "ScaleWithScreenSize"},
                                 {"sortOrder", 30}}),
            component("GenericPopup", {{"popups", Json::array({entry})}})}},
          {"children", Json::array({panel})}};
}

// The rifle is the one weapon, number 0 in slot 0, in step with the SelectedGun of 0 that load
// stores. The player is placed at playerStart, but playerYaw goes only into the level's Start
// marker.
inline Json playerObject(const SceneSpec& plan) {
  Json rifle{{"name", "Rifle"},
             {"components",
              {component("Weapon", {{"weaponNumber", 0},
                                    {"damage", plan.damage},
                                    {"range", plan.weaponRange},
                                    {"fireRate", plan.fireRate},
                                    {"magazineSize", plan.magazine},
                                    {"ammoInMagazine", plan.magazine},
                                    {"reserveAmmo", plan.reserve},
                                    {"reloadTime", 0.5},
                                    {"headShotMultiplier", 2},
                                    {"cameraObject", refTo("Player/Camera")}})}}};
  Json camera{{"name", "Camera"},
              {"tag", "MainCamera"},
              {"position", {0, 1.6, 0}},
              {"components", Json::array({component("Camera")})},
              {"children", Json::array({rifle})}};
  return {{"name", "Player"},
          {"tag", "Player"},
          {"position", vec(plan.playerStart)},
          {"components",
           {component(
                "CharacterMover",
                {{"height", 1.8}, {"radius", 0.35}, {"center", {0, 0.9, 0}}, {"stepOffset", 0.3}}),
            component("Walker", {{"lookSensitivity", plan.lookSensitivity},
                                 {"cameraPivot", refTo("Player/Camera")}}),
            component("PlayerCharacter",
                      {{"weapons", refTo("Player")}, {"cameraObject", refTo("Player/Camera")}}),
            component("WeaponList", {{"weapons", Json::array({refTo("Player/Camera/Rifle")})}})}},
          {"children", Json::array({camera})}};
}

// The collider is raised by half its height so that the prop stands on its position: with a height
// of 0.5 the centre is at 0.25 and the box spans 0 to 0.5.
inline Json propObject(const PropSpec& p) {
  Json collider =
      component("BoxCollider", {{"size", vec(p.size)}, {"center", {0, p.size.y * 0.5f, 0}}});
  Json o{{"name", p.name}, {"layer", 13}, {"position", vec(p.position)}};
  o["components"] = Json::array({collider});
  // The two flags differ in spelling, DestroyAftertime here and DestroyAfterTime on MetalBarrel,
  // so one can't be copied to the other.
  if (p.type == "destruction") {
    o["components"].push_back(component("destruction", {{"DestroyAftertime", false}}));
  } else if (p.type == "MetalBarrel") {
    o["components"].push_back(component("MetalBarrel", {{"DestroyAfterTime", false}}));
  } else if (p.type == "CorridorLamp") {
    // The mesh's id is built from the prop's name, so two lamps with different names don't share a
    // reference.
    o["children"] = {{{"name", p.name + "Mesh"},
                      {"id", p.name + "Mesh"},
                      {"components", Json::array({component("MeshFilter")})}}};
    o["components"].push_back(component("CorridorLamp", {{"NormalMesh", refTo(p.name + "Mesh")}}));
  } else {
    // Any other type is used directly as the component's name, without fields, as with DeskLamp.
    o["components"].push_back(component(p.type));
  }
  return o;
}

inline Json characterObject(const CharacterSpec& c) {
  auto part = [](const std::string& name, glm::vec3 at, Json collider, bool head) {
    return Json{{"name", name},
                {"position", vec(at)},
                {"components", {std::move(collider), component("BodyPart", {{"isHead", head}})}}};
  };
  return {
      {"name", c.name},
      {"position", vec(c.feet)},
      {"components",
       {component("CharacterHealth", {{"hitPoints", c.hitPoints}, {"friendly", c.friendly}})}},
      {"children",
       {part("Torso", {0, 0.9f, 0}, component("BoxCollider", {{"size", {0.5, 1.0, 0.3}}}), false),
        part("Head", {0, 1.6f, 0}, component("SphereCollider", {{"radius", 0.15}}), true)}}};
}

inline Json levelObject(const SceneSpec& plan) {
  Json waves = Json::array();
  Json children = Json::array();
  children.push_back({{"name", "Start"},
                      {"position", vec(plan.playerStart)},
                      {"rotation", {0, plan.playerYaw, 0}}});
  // Each wave's counts are taken from the objects really placed in it, so the level's numbers
  // agree with its contents. Friendly characters at the scene's root are not in levelsFriendly.
  for (size_t w = 0; w < plan.waves.size(); ++w) {
    const std::string name = "Wave" + std::to_string(w + 1);
    Json wave{{"name", name}, {"id", name}, {"children", Json::array()}};
    for (const PropSpec& p : plan.waves[w]) wave["children"].push_back(propObject(p));
    int friendly = 0;
    for (const CharacterSpec& c : plan.characters) {
      if (c.wave != static_cast<int>(w)) continue;
      wave["children"].push_back(characterObject(c));
      friendly += c.friendly ? 1 : 0;
    }
    children.push_back(wave);
    waves.push_back({{"waveParent", refTo(name)},
                     {"levelsProp", static_cast<int>(plan.waves[w].size())},
                     {"levelsFriendly", friendly}});
  }
  // The level starts inactive, and with it its waves; the LevelsController gets it by reference.
  // The Start path includes the "Levels" parent that sceneText adds.
  return {{"name", "Level0"},
          {"active", false},
          {"components",
           {component("LevelFreeTime", {{"levelsWave", waves},
                                        {"headShotCount", plan.headShotCount},
                                        {"timeFor3Star", 100},
                                        {"timeFor2Star", 200},
                                        {"playerStartPosition", refTo("Levels/Level0/Start")}})}},
          {"children", children}};
}

inline std::string sceneText(const SceneSpec& plan) {
  Json objects = Json::array();
  // The floor is 1 thick and centred at y -0.5, so its top is at y 0, the height at which props
  // and characters are placed.
  objects.push_back(
      {{"name", "Floor"},
       {"position", {0, -0.5, 0}},
       {"components", Json::array({component("BoxCollider", {{"size", {80, 1, 80}}})})}});
  for (const BoxSpec& b : plan.walls) {
    objects.push_back(
        {{"name", b.name},
         {"position", vec(b.centre)},
         {"components", Json::array({component("BoxCollider", {{"size", vec(b.size)}})})}});
  }
  objects.push_back(
      {{"name", "EventSystem"}, {"components", Json::array({component("EventSystem")})}});
  objects.push_back(hudObject());
  objects.push_back(popupObject());
  objects.push_back(playerObject(plan));
  objects.push_back({{"name", "Levels"}, {"children", Json::array({levelObject(plan)})}});
  objects.push_back(
      {{"name", "GameManager"},
       {"components", Json::array({component("LevelsController",
                                             {{"levels", Json::array({refTo("Levels/Level0")})},
                                              {"_UIController", refTo("HUD")},
                                              {"player", refTo("Player")},
                                              {"ourPlayer", refTo("Player")}})})}});
  // Characters with a wave of 0 or more were already placed by levelObject; adding them here too
  // would duplicate their names.
  for (const CharacterSpec& c : plan.characters) {
    if (c.wave < 0) objects.push_back(characterObject(c));
  }
  for (const Json& o : plan.extraObjects) objects.push_back(o);
  return Json{{"objects", objects}}.dump();
}

// Loads the scene with the bot installed, as a returning player who has seen the opening
// cut-scene and plays level 0 with gun 0.
class AutopilotScene : public ::testing::Test {
 protected:
  // Component types are registered before a scene is loaded, since the scene text names them as
  // strings. The fixture is built anew for each test, so this runs once per test.
  AutopilotScene() { rh::registerGameComponents(); }

  // The stored values are written before the scene loads, so they are already in place when its
  // components start.
  void load(const SceneSpec& plan, const std::string& sceneName = "Gameplay") {
    engine.store().setInt("FirstCutScene", 1);
    engine.store().setInt("CurrentLevel", 0);
    engine.store().setInt("SelectedGun", 0);
    bot = &Autopilot::install(engine);
    ASSERT_TRUE(engine.loadSceneFromText(sceneName, sceneText(plan)));
  }

  // Runs frames until `done` holds or `maxFrames` have run; returns the frames run.
  template <class Done>
  int runUntil(Done done, int maxFrames) {
    // The condition is checked before each frame, so one that already holds returns 0 without
    // running any. It is not checked after the last frame, so a result of maxFrames doesn't prove
    // failure and tests check the condition themselves.
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return i;
      engine.frame(kDt);
    }
    return maxFrames;
  }

  // An object by name, active or not (names are unique in this scene).
  rh::SceneObject* find(const std::string& name) { return engine.findIncludingInactive(name); }

  // The bot's own log lines, for failure messages.
  std::string botLog() {
    std::string text;
    for (const auto& e : log->entries()) {
      // A find from position 0 that returns 0 means the line starts with "Autopilot"; lines that
      // merely contain the word are skipped.
      if (e.text.rfind("Autopilot", 0) == 0) text += e.text + "\n";
    }
    return text;
  }

  // Members are destroyed in reverse order, so the log capture ends before the engine is torn
  // down. The bot pointer owns nothing and is null until a scene has been loaded through a helper.
  rh::Engine engine;
  Autopilot* bot = nullptr;
  rh::ScopedLogCapture log;
};

}  // namespace game::autopilot_test
