// The campaign scene as shipped in assets/: its templates, its levels and their waves, the
// player's weapons, the HUD's wiring, and a level started and lost through scripted input.
//
// Task props are the objects that carry a task-prop component (destruction with InitItem on,
// MetalBarrel, CorridorLamp, DeskLamp); their kind is the component's item id. Their templates
// are still named by that kind ("TV", "bottle", "MetalBarrell"), which the template test checks,
// so a prop whose item id disagrees with what it looks like is caught.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "app/headless_host.h"
#include "game/game_registry.h"
#include "level/level.h"
#include "level/levels_controller.h"
#include "level/ui_controller.h"
#include "platform/character/character_health.h"
#include "platform/character/npc_ai.h"
#include "platform/character/player_character.h"
#include "platform/character/walker.h"
#include "platform/character/weapon.h"
#include "platform/character/weapon_list.h"
#include "platform/engine/engine.h"
#include "platform/engine/names.h"
#include "platform/engine/scene_object.h"
#include "platform/input/input_script.h"
#include "platform/input/input_script_player.h"
#include "platform/input/touch_control.h"
#include "platform/log/log.h"
#include "platform/math/mathx.h"
#include "platform/math/ray.h"
#include "platform/media/camera.h"
#include "platform/media/clip_player.h"
#include "platform/media/light.h"
#include "platform/media/mesh_renderer.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/character_mover.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/store/key_value_store.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_pointer.h"
#include "platform/ui/ui_rect.h"
#include "state/item_id.h"
#include "ui/generic_popup.h"
#include "world/chunked_prop.h"
#include "world/corridor_lamp.h"
#include "world/desk_lamp.h"
#include "world/exploding_object.h"
#include "world/lightswitch.h"
#include "world/metal_barrel.h"
#include "world/spawn_police.h"

namespace game {
namespace {

namespace fs = std::filesystem;
using rh::SceneObject;

// The layer numbers the asset files have to carry. The camera test further down spells 22, 23 and
// 25 out again as literals, so renumbering a layer means changing both places.
constexpr int kTaskPropLayer = 13;
constexpr int kRoomPropLayer = 22;
constexpr int kWallLayer = 23;
constexpr int kRoomLightLayer = 25;
// Relative to the assets directory, with forward slashes and no trailing slash, because it is both
// joined to the assets path and used as the start of the names handed to loadTemplate.
constexpr std::string_view kTemplateDir = "templates/gameplay";

// ---- Walking scene trees ----

void forEachInTree(SceneObject& root, const std::function<void(SceneObject&)>& visit) {
  // The parent is visited before its children and the root counts as part of its own tree, so a
  // caller that wants just the parts has to skip the root itself, as the crush-layer test does.
  visit(root);
  for (rh::Transform* child : root.transform().children()) forEachInTree(child->object(), visit);
}

// How many task-prop components the object carries; more than one would register it twice.
int taskPropComponents(const SceneObject& o) {
  // A destruction component counts while InitItem is on; with it off the object is merely
  // breakable. For example, a destruction with InitItem on beside a DeskLamp gives 2, while the
  // same pair with InitItem off gives 1.
  const auto* chunked = o.getComponent<destruction>();
  return (chunked && chunked->InitItem ? 1 : 0) + (o.getComponent<MetalBarrel>() ? 1 : 0) +
         (o.getComponent<CorridorLamp>() ? 1 : 0) + (o.getComponent<DeskLamp>() ? 1 : 0);
}

// The first match wins, so an object with two task-prop components reports one kind and hides the
// other. That is why the template test also checks taskPropComponents for exactly 1.
std::optional<ItemId> taskPropKind(const SceneObject& o) {
  if (const auto* p = o.getComponent<destruction>(); p && p->InitItem) return p->itemsId;
  if (const auto* p = o.getComponent<MetalBarrel>()) return p->itemid;
  if (const auto* p = o.getComponent<CorridorLamp>()) return p->itemid;
  if (const auto* p = o.getComponent<DeskLamp>()) return p->itemid;
  return std::nullopt;
}

// The pieces a chunked prop or barrel sends flying; they may carry colliders of their own.
std::vector<const SceneObject*> chunksOf(const SceneObject& o) {
  // InitItem plays no part here: pieces are listed whether or not the prop is a task. If an object
  // had both components, the barrel's list would replace the other. An unset reference gives a
  // null entry, which does no harm because the caller compares addresses and does not follow them.
  std::vector<const SceneObject*> out;
  const std::vector<rh::ObjectRef>* chunks = nullptr;
  if (const auto* p = o.getComponent<destruction>()) chunks = &p->Chunks;
  if (const auto* p = o.getComponent<MetalBarrel>()) chunks = &p->Chunks;
  if (chunks) {
    for (const rh::ObjectRef& c : *chunks) out.push_back(c.get());
  }
  return out;
}

// Counts objects, not components, and includes the root. A prop with two task-prop components
// still adds 1.
int countTaskProps(SceneObject& root) {
  int n = 0;
  forEachInTree(root, [&](SceneObject& o) { n += taskPropKind(o) ? 1 : 0; });
  return n;
}

std::vector<rh::CharacterHealth*> charactersIn(SceneObject& root) {
  std::vector<rh::CharacterHealth*> out;
  // The true asks for switched-off objects too. Waves after the first and police who have not been
  // called are inactive in a freshly loaded level, and the counts would miss them otherwise.
  root.getComponentsInChildren(out, true);
  return out;
}

int countCharacters(SceneObject& root, bool friendly) {
  int n = 0;
  // Friendly is the flag on the health component, so neighbours who fight back count as friendly,
  // while zombies and police fall on the other side.
  for (const rh::CharacterHealth* c : charactersIn(root)) n += c->friendly == friendly ? 1 : 0;
  return n;
}

bool isInside(const SceneObject& o, const SceneObject& root) {
  // The possible descendant comes first and the ancestor second; the check walks up from the
  // first, at any depth.
  return o.transform().isChildOf(root.transform());
}

std::vector<std::string> gameplayTemplates(const rh::Engine& engine) {
  std::vector<std::string> paths;
  const fs::path base = fs::path(engine.assetsDir());
  // Subdirectories such as props, rooms and characters are searched as well. A directory that does
  // not exist makes the iterator throw, which fails the running test.
  for (const auto& entry : fs::recursive_directory_iterator(base / kTemplateDir)) {
    if (entry.is_regular_file() && entry.path().extension() == ".json") {
      // Turns a file path into the name loadTemplate expects:
      // assets/templates/gameplay/props/car.json becomes templates/gameplay/props/car.
      // generic_string keeps forward slashes on every platform, which the "/props/" search in the
      // crush-layer test depends on.
      paths.push_back(fs::relative(entry.path(), base).replace_extension().generic_string());
    }
  }
  // Directory iteration has no defined order, so sorting makes templates load, and failures
  // appear, in the same order on every machine.
  std::sort(paths.begin(), paths.end());
  return paths;
}

std::vector<std::string> errorsAndWarnings(const rh::CaptureSink& sink) {
  std::vector<std::string> lines;
  for (const auto& e : sink.entries()) {
    // Relies on the log levels being ordered by severity, so that anything above a warning is kept
    // as well. Callers compare the result with an empty vector instead of testing for emptiness,
    // which makes gtest print the offending lines.
    if (e.level >= rh::LogLevel::Warning) lines.push_back(e.text);
  }
  return lines;
}

// ---- Templates ----

class GameplayTemplates : public ::testing::Test {
 protected:
  // Runs after the log and engine members are built but before a test can load anything, so the
  // game's component types are known by the time a template mentions one.
  GameplayTemplates() { rh::registerGameComponents(); }

  // The parked template; null (with the loader's message) when it does not load.
  SceneObject* load(const std::string& path) {
    // EXPECT is used because ASSERT cannot appear in a function that returns a value. A failed
    // load therefore comes back as null, and callers assert on the pointer before using it.
    std::string error;
    SceneObject* made = engine.loadTemplate(path, &error);
    EXPECT_NE(made, nullptr) << path << ": " << error;
    return made;
  }

  // Declared before the engine so that it is built first and destroyed last; messages logged while
  // the engine starts up or shuts down are captured too.
  rh::ScopedLogCapture log;
  rh::Engine engine;
};

TEST_F(GameplayTemplates, EveryTemplateLoadsWithoutComplaint) {
  const std::vector<std::string> paths = gameplayTemplates(engine);
  // Without a lower bound, an empty listing would let the loop below pass without checking a
  // single template.
  ASSERT_GE(paths.size(), 60u) << "the gameplay templates were not found under assets/";
  for (const std::string& path : paths) {
    std::string error;
    EXPECT_NE(engine.loadTemplate(path, &error), nullptr) << path << ": " << error;
  }
  // A template can load and still log a complaint, so a non-null result is not enough; the capture
  // covers every load in the loop above.
  EXPECT_EQ(errorsAndWarnings(log.sink()), std::vector<std::string>{});
}

TEST_F(GameplayTemplates, EveryPropKindHasATaskPropTemplateOnTheCrushLayer) {
  // Gathers the kinds seen over the whole loop. Several templates may share a kind, since the set
  // keeps one entry for them and the final check compares distinct kinds.
  std::set<int> kinds;
  for (const std::string& path : gameplayTemplates(engine)) {
    if (path.find("/props/") == std::string::npos) continue;
    SceneObject* root = engine.loadTemplate(path);
    ASSERT_NE(root, nullptr) << path;
    const std::optional<ItemId> kind = taskPropKind(*root);
    // Props without a task kind are passed over. The car and the oil drum live in the same
    // directory but belong on layer 0, so the checks below would be wrong for them.
    if (!kind) continue;
    kinds.insert(static_cast<int>(*kind));
    EXPECT_EQ(taskPropComponents(*root), 1) << path;
    // The enum's value is used as the index into its name table, so the root's name has to match
    // the enumerator's spelling exactly, odd spellings included.
    EXPECT_EQ(root->name(), rh::EnumNames<ItemId>::names[static_cast<size_t>(*kind)])
        << path << ": the prop's item id is not the kind it is named for";
    EXPECT_EQ(root->layer(), kTaskPropLayer) << path << " would never be crushed";
    // The hit lands on the root's collider; the layer of the struck object decides the break.
    const auto* box = root->getComponent<rh::BoxCollider>();
    ASSERT_NE(box, nullptr) << path << " needs a collider on its root";
    // The product is zero as soon as one side is zero: a box of 0.4 by 0 by 0.3 has no volume and
    // fails.
    EXPECT_GT(box->size().x * box->size().y * box->size().z, 0.0f) << path;
    const std::vector<const SceneObject*> chunks = chunksOf(*root);
    forEachInTree(*root, [&](SceneObject& o) {
      // The root was checked above and is the one object that must have a collider, so the rule
      // for parts would wrongly reject it.
      if (&o == root) return;
      // Chunks are switched off until the prop breaks, so only the prop's own collider is hit.
      const bool chunk = std::find(chunks.begin(), chunks.end(), &o) != chunks.end();
      // Just the listed chunk objects are exempt from the collider rule. A child of a chunk that
      // is not listed itself goes through the other branch and may not have a collider.
      if (chunk) {
        EXPECT_FALSE(o.activeSelf()) << o.path() << ": a chunk is on before the break";
      } else {
        EXPECT_EQ(o.getComponent<rh::Collider>(), nullptr)
            << o.path() << ": a part's collider would take the hit instead of the prop";
      }
      // A lamp's light is the exception inside a prop: it goes with the room lights, while the
      // meshes around it stay on the layer that can be crushed.
      if (o.getComponent<rh::Light>()) {
        EXPECT_EQ(o.layer(), kRoomLightLayer) << o.path();
      } else {
        EXPECT_EQ(o.layer(), kTaskPropLayer) << o.path();
      }
    });
  }
  // Each kind has to turn up at least once, so adding an item id without adding a prop template
  // for it fails here.
  EXPECT_EQ(kinds.size(), static_cast<size_t>(kItemIdCount)) << "a prop kind has no template";
}

TEST_F(GameplayTemplates, ExplodingPropsSitOnTheDefaultLayer) {
  for (const char* path : {"templates/gameplay/props/car", "templates/gameplay/props/oil_drum"}) {
    SceneObject* root = load(path);
    ASSERT_NE(root, nullptr);
    // The object a shot strikes is the one that breaks, with its own mesh.
    EXPECT_NE(root->getComponent<ExplodObject>(), nullptr) << path;
    EXPECT_NE(root->getComponent<rh::BoxCollider>(), nullptr) << path;
    EXPECT_NE(root->getComponent<rh::MeshFilter>(), nullptr) << path;
    EXPECT_NE(root->getComponent<rh::MeshRenderer>(), nullptr) << path;
    // The whole tree is held to layer 0, not just the root, so parts that come loose in the blast
    // are covered as well.
    forEachInTree(*root, [&](SceneObject& o) { EXPECT_EQ(o.layer(), 0) << o.path(); });

    // Parts may have colliders of their own (a car's tyres roll off after the blast), but
    // inside the prop's, so that shots from every side and height strike the prop itself.
    SceneObject& prop = engine.instantiate(*root);
    // One frame lets the new instance come to life, and syncTransforms then brings the colliders
    // in line with the transforms; the rays below would otherwise test stale positions.
    engine.frame(0.02);
    rh::PhysicsWorld& world = rh::PhysicsWorld::of(engine);
    world.syncTransforms();
    rh::MeshBounds bounds;
    // The first box is taken as it is, because merging it with a default-made MeshBounds could
    // pull whatever that starts with, such as the origin, into the result.
    bool first = true;
    std::vector<rh::MeshRenderer*> renderers;
    prop.getComponentsInChildren(renderers, true);
    for (const rh::MeshRenderer* r : renderers) {
      rh::MeshBounds b;
      ASSERT_TRUE(r->worldBounds(b)) << r->object().path();
      bounds.min = first ? b.min : glm::min(bounds.min, b.min);
      bounds.max = first ? b.max : glm::max(bounds.max, b.max);
      first = false;
    }
    // The distance from the centre at which shots start. The full diagonal plus 1 is more than the
    // half diagonal that separates the centre from a corner, so the start lies outside the prop. A
    // 4 by 1.5 by 2 box has a diagonal of about 4.72, which gives a reach of 5.72 and a ray of
    // 11.43, long enough to cross the whole prop.
    const float reach = glm::length(bounds.size()) + 1.0f;
    for (int side = 0; side < 8; ++side) {
      // Eight directions 45 degrees apart. Side 0 shoots along -z from the +z side, and side 2, at
      // 90 degrees, shoots along -x from the +x side.
      const float angle = glm::radians(45.0f * static_cast<float>(side));
      const glm::vec3 towards(-std::sin(angle), 0.0f, -std::cos(angle));
      for (const float height : {0.1f, 0.3f, 0.5f, 0.7f, 0.9f}) {
        glm::vec3 from = bounds.center() - towards * reach;
        // Replaces the centre's height with a fraction of the prop's height. For a prop from 0 to
        // 1.5 the five shots fly at 0.15, 0.45, 0.75, 1.05 and 1.35. The ray stays level because
        // its direction has no y part.
        from.y = bounds.min.y + height * bounds.size().y;
        rh::RaycastHit hit;
        ASSERT_TRUE(world.raycast(rh::Ray{from, towards}, 2 * reach, hit))
            << path << " missed from side " << side << " at " << height;
        // The nearest hit has to be the root object itself. A part with a collider that sticks out
        // of the root's box would be struck first and fail here.
        EXPECT_EQ(hit.object.get(), &prop)
            << path << ": from side " << side << " at " << height << " the shot strikes "
            << (hit.object ? hit.object->path() : "nothing");
      }
    }
    // The extra frame lets the destruction take effect, so that the car cannot stand in the way of
    // the shots at the oil drum on the next pass.
    engine.destroy(prop);
    engine.frame(0.02);
  }
}

TEST_F(GameplayTemplates, RoomsKeepWallsFurnitureAndLightsOnTheirLayers) {
  const std::array rooms{"living_room", "kitchen", "bedroom", "study"};
  for (const char* room : rooms) {
    SceneObject* loaded = load(std::string(kTemplateDir) + "/rooms/" + room);
    ASSERT_NE(loaded, nullptr);
    SceneObject& root = *loaded;
    // The layer rules differ inside and outside this group, so a room template has to keep its
    // furniture under a child with this exact name.
    rh::Transform* furnitureGroup = root.transform().find("Furniture");
    ASSERT_NE(furnitureGroup, nullptr) << room;
    SceneObject* furniture = &furnitureGroup->object();
    int doorways = 0;
    int solidParts = 0;
    forEachInTree(root, [&](SceneObject& o) {
      // Doorways are recognised by the piece above them, so a doorway whose top piece has another
      // name is not counted towards the two a room needs.
      if (o.name() == "Lintel") ++doorways;
      // The order of the branches matters. Lights are tested first, so a lamp's light inside the
      // furniture group is expected on layer 25 and not on the furniture's 22.
      if (o.getComponent<rh::Light>()) {
        EXPECT_EQ(o.layer(), kRoomLightLayer) << o.path();
      } else if (isInside(o, *furniture)) {
        EXPECT_EQ(o.layer(), kRoomPropLayer) << o.path();
      } else if (o.getComponent<rh::Collider>()) {
        EXPECT_EQ(o.layer(), kWallLayer) << o.path();
        ++solidParts;
      }
    });
    EXPECT_GE(doorways, 2) << room << " needs doors to its neighbours";
    // Guards against a room whose walls have lost their colliders, in which case the layer check
    // above would have nothing to look at.
    EXPECT_GE(solidParts, 10) << room;
    std::vector<rh::Light*> lights;
    root.getComponentsInChildren(lights, true);
    EXPECT_FALSE(lights.empty()) << room << " has no room light";
  }
}

// The headless host never checks that a named material has a file; a typo would draw white.
TEST_F(GameplayTemplates, EveryMaterialNamedHasAFile) {
  // Counts every material use, not distinct materials, so that the last check can tell a real run
  // from one in which hardly any renderer was found.
  int checked = 0;
  for (const std::string& path : gameplayTemplates(engine)) {
    SceneObject* root = engine.loadTemplate(path);
    ASSERT_NE(root, nullptr) << path;
    std::vector<rh::MeshRenderer*> renderers;
    root->getComponentsInChildren(renderers, true);
    for (const rh::MeshRenderer* r : renderers) {
      ASSERT_FALSE(r->materials.empty()) << r->object().path() << " in " << path;
      for (const auto& m : r->materials) {
        ASSERT_NE(m, nullptr);
        // A material's name doubles as its file name, so one called "wood" has to exist as
        // materials/wood.json under the assets directory.
        EXPECT_TRUE(
            fs::is_regular_file(fs::path(engine.assetsDir()) / "materials" / (m->name() + ".json")))
            << m->name() << " used by " << r->object().path() << " in " << path;
        ++checked;
      }
    }
  }
  EXPECT_GT(checked, 200);
}

// Without a separate head collider outside the body's, no shot could ever be a head shot.
TEST_F(GameplayTemplates, AShotAtAZombiesHeadHitsTheHead) {
  SceneObject* zombieTemplate = load("templates/gameplay/characters/zombie");
  ASSERT_NE(zombieTemplate, nullptr);
  SceneObject& zombie = engine.instantiate(*zombieTemplate);
  engine.frame(0.02);
  rh::PhysicsWorld& world = rh::PhysicsWorld::of(engine);
  world.syncTransforms();
  // The shots run along +z from z = -5 for 10 units, so they pass the origin, where the zombie is
  // expected, halfway. Heights are measured from its feet.
  struct Shot {
    float height;
    bool head;
  };
  for (const Shot shot : {Shot{1.6f, true}, Shot{1.1f, false}, Shot{0.4f, false}}) {
    rh::RaycastHit hit;
    ASSERT_TRUE(world.raycast(rh::Ray{glm::vec3(0, shot.height, -5), glm::vec3(0, 0, 1)}, 10, hit))
        << "nothing hit at " << shot.height;
    const SceneObject* struck = hit.object.get();
    ASSERT_NE(struck, nullptr);
    // The search goes up the tree, so the collider may sit on the body part itself or on an object
    // below it.
    const auto* part = struck->getComponentInParent<rh::BodyPart>();
    ASSERT_NE(part, nullptr) << struck->name() << " is no body part";
    EXPECT_EQ(part->isHead, shot.head) << "at height " << shot.height;
    // The part has to lead to the health of this instance. A reference still pointing at the
    // template's health would send the damage to the parked original.
    EXPECT_EQ(part->ownerHealth(), zombie.getComponent<rh::CharacterHealth>());
  }
}

// ---- The scene ----

class GameplayScene : public ::testing::Test {
 protected:
  GameplayScene() { rh::registerGameComponents(); }

  // A returning player (the opening cut-scene has played) about to play `level`.
  void load(int level = 0, bool returning = true) {
    // The store is filled before the scene loads, because the level and the cut-scene are chosen
    // from these values as the scene starts. CurrentLevel counts from 0, so load(3) plays the
    // fourth level.
    if (returning) engine.store().setInt("FirstCutScene", 1);
    engine.store().setInt("CurrentLevel", level);
    // The build list comes first: it is what makes the scene name "Gameplay" known to the engine.
    ASSERT_TRUE(rh::loadBuildList(engine));
    ASSERT_TRUE(engine.loadSceneNow("Gameplay"));
    // Both objects announce themselves through static handles while the scene loads, so the
    // handles are read afterwards. The raw pointers kept here own nothing and are good for as long
    // as the scene is loaded.
    controller = LevelsController::instence.get();
    hud = UIController::instence.get();
    ASSERT_NE(controller, nullptr);
    ASSERT_NE(hud, nullptr);
  }

  SceneObject& find(std::string_view path) {
    SceneObject* o = engine.find(path);
    // The plain lookup did not find the object, which is the case for one that is switched off.
    // The path is then split at its first slash: "StartCutScene/CutSceneEnd" looks for the root
    // "StartCutScene", inactive or not, and follows "CutSceneEnd" from its transform. A path
    // without a slash names the root alone.
    if (!o) {
      const size_t slash = path.find('/');
      SceneObject* root = engine.findIncludingInactive(path.substr(0, slash));
      if (root && slash != std::string_view::npos) {
        rh::Transform* t = root->transform().find(path.substr(slash + 1));
        o = t ? &t->object() : nullptr;
      } else {
        o = root;
      }
    }
    EXPECT_NE(o, nullptr) << path;
    return *o;
  }

  // Finds the component through its base type, so this works for each kind of level; tests that
  // need a time trial cast the result. An index past the end throws from at().
  Level& level(size_t i) { return *controller->levels.at(i)->getComponent<Level>(); }

  rh::ScopedLogCapture log;
  rh::Engine engine;
  // Null until load() has run.
  LevelsController* controller = nullptr;
  UIController* hud = nullptr;
};

TEST_F(GameplayScene, LoadsAndStartsWithoutAnErrorOrWarning) {
  load();
  // A few frames are run because some complaints come from start-up and update code, after the
  // load itself has succeeded.
  engine.runFrames(3, 1.0 / 60);
  EXPECT_EQ(errorsAndWarnings(log.sink()), std::vector<std::string>{});
  EXPECT_EQ(engine.activeScene().buildIndex, 2);
}

TEST_F(GameplayScene, ThePlayersCameraStopsDrawingRoomLayersBeyondTheirDistances) {
  load();
  engine.runFrames(2, 1.0 / 60);
  const auto* camera = find("Player/PlayerCamera").getComponent<rh::Camera>();
  ASSERT_NE(camera, nullptr);
  EXPECT_FLOAT_EQ(camera->cullDistance(22), 40.0f);
  EXPECT_FLOAT_EQ(camera->cullDistance(23), 80.0f);
  EXPECT_FLOAT_EQ(camera->cullDistance(25), 30.0f);
  // Layer 0 has been given no distance of its own, so it is drawn out to the far clip plane.
  EXPECT_FLOAT_EQ(camera->cullDistance(0), camera->farClip);
}

TEST_F(GameplayScene, TheHouseHasWiredLightSwitchesForItsLamps) {
  load();
  engine.runFrames(3, 1.0 / 60);
  for (const char* path : {"HouseFixtures/LivingRoomSwitch", "HouseFixtures/KitchenSwitch"}) {
    SCOPED_TRACE(path);
    const auto* lightswitch = find(path).getComponent<Lightswitch>();
    ASSERT_NE(lightswitch, nullptr) << "a switch with a missing assignment removes itself";
    EXPECT_TRUE(lightswitch->roomLight);
    // Asserted and not merely expected, because the next line reads the renderer's materials
    // through it.
    ASSERT_TRUE(lightswitch->r);
    EXPECT_EQ(lightswitch->r->materials.size(), 2u);
    EXPECT_FALSE(lightswitch->roomLight->enabled()) << "lamps start off, as their switches do";
  }
}

TEST_F(GameplayScene, HoldsTenOrMoreLevelsWhoseWavesCountThePropsPlacedInThem) {
  load();
  ASSERT_GE(controller->levels.size(), 10u);
  // Kept outside the loop over levels, so a parent shared by two waves is caught even when the
  // waves belong to different levels.
  std::set<const SceneObject*> waveParents;
  for (size_t i = 0; i < controller->levels.size(); ++i) {
    SceneObject* levelObject = controller->levels[i].get();
    ASSERT_NE(levelObject, nullptr) << "level " << i;
    const Level* l = levelObject->getComponent<Level>();
    ASSERT_NE(l, nullptr) << levelObject->name();
    ASSERT_FALSE(l->levelsWave.empty()) << levelObject->name();
    int propsInWaves = 0;
    for (size_t w = 0; w < l->levelsWave.size(); ++w) {
      const Level::Wave& wave = l->levelsWave[w];
      SceneObject* parent = wave.waveParent.get();
      ASSERT_NE(parent, nullptr) << levelObject->name() << " wave " << w + 1;
      EXPECT_TRUE(isInside(*parent, *levelObject)) << parent->path();
      EXPECT_TRUE(waveParents.insert(parent).second) << parent->path() << " serves two waves";
      EXPECT_GT(wave.levelsProp, 0) << parent->path();
      // The number written in the level's data has to match the props really placed under the
      // wave. A wave that declares 6 but holds 5 could not be finished by breaking what is there.
      EXPECT_EQ(countTaskProps(*parent), wave.levelsProp) << parent->path();
      EXPECT_EQ(countCharacters(*parent, true), wave.levelsFriendly) << parent->path();
      propsInWaves += countTaskProps(*parent);
    }
    // Compares the whole level with the sum of its waves. It also catches a wave parent nested in
    // another: with 3 props outside and 2 in the inner wave, the waves add up to 5 + 2 = 7 while
    // the level holds 5.
    EXPECT_EQ(countTaskProps(*levelObject), propsInWaves)
        << levelObject->name() << " has task props outside its waves";
  }
}

TEST_F(GameplayScene, LevelsHaveMessagesStartsAndPlayableClocks) {
  load();
  int freeTimeLevels = 0;
  int timeTrialsAfterTheFirstThree = 0;
  // Starts at 0 so that the first level passes the comparison. After the loop it holds the last
  // level's wave count, which the final check uses.
  size_t previousWaves = 0;
  for (size_t i = 0; i < controller->levels.size(); ++i) {
    Level& l = level(i);
    const std::string name = controller->levels[i]->name();
    EXPECT_FALSE(l.LevelStartMessage.empty()) << name;
    EXPECT_FALSE(l.ItemsList.empty()) << name;
    EXPECT_GT(l.cashFor1Star, 0) << name;
    ASSERT_TRUE(l.playerStartPosition) << name;
    EXPECT_TRUE(isInside(*l.playerStartPosition, *controller->levels[i])) << name;
    EXPECT_GE(l.levelsWave.size(), previousWaves) << name << ": later levels have no fewer waves";
    previousWaves = l.levelsWave.size();
    int props = 0;
    for (const Level::Wave& w : l.levelsWave) props += w.levelsProp;
    // The two modes read the star times in opposite ways. In a time trial the clock counts down
    // and the limits are seconds still left, so the three-star limit is the higher one.
    if (l.mode() == LevelMode::TimeTrial) {
      if (i > 2) ++timeTrialsAfterTheFirstThree;
      // The third star is lost first, the second later, and the clock leaves about ten seconds
      // per prop to find, aim at and break it.
      EXPECT_GT(l.levelTime(), l.time3Star()) << name;
      EXPECT_GT(l.time3Star(), l.time2Star()) << name;
      EXPECT_GT(l.time2Star(), 0) << name;
      // With 6 props over all its waves, a level needs a clock of at least 60 seconds.
      EXPECT_GE(l.levelTime(), 10 * props) << name;
    } else {
      ++freeTimeLevels;
      // A level without a time limit reports 0, and the order of the star times turns round: three
      // stars go to the shorter time.
      EXPECT_EQ(l.levelTime(), 0) << name;
      EXPECT_GT(l.time3Star(), 0) << name;
      EXPECT_LT(l.time3Star(), l.time2Star()) << name;
    }
  }
  // The loop has shown that the count does not fall; this shows that it rises somewhere between
  // the first level and the last.
  EXPECT_GT(previousWaves, level(0).levelsWave.size()) << "the last levels have more waves";
  EXPECT_GE(freeTimeLevels, 3);
  EXPECT_GE(timeTrialsAfterTheFirstThree, 3);
}

TEST_F(GameplayScene, TheFirstThreeLevelsAreTimeTrialsWithHints) {
  load();
  for (size_t i = 0; i < 3; ++i) {
    // The pointer form of the cast gives null for another kind of level, so the next line can
    // report it; the reference form used in later tests would throw instead.
    const auto* trial = dynamic_cast<const LevelTimeTrial*>(&level(i));
    ASSERT_NE(trial, nullptr) << "level " << i;
    EXPECT_EQ(trial->headShotCount, 0);
    ASSERT_FALSE(trial->Indicators.empty()) << "level " << i;
    for (const rh::ObjectRef& indicator : trial->Indicators) {
      ASSERT_TRUE(indicator) << "level " << i;
      // The hints are switched on together with the start dialog, which a later test checks, so
      // the scene has to be saved with them off.
      EXPECT_FALSE(indicator->activeSelf()) << indicator->path() << " is on before the start";
      EXPECT_TRUE(isInside(*indicator, *controller->levels[i])) << indicator->path();
    }
  }
}

TEST_F(GameplayScene, HeadShotsAreNeededFromTheFourthLevelOnWithZombiesToScoreThem) {
  load();
  for (size_t i = 0; i < controller->levels.size(); ++i) {
    SceneObject& levelObject = *controller->levels[i];
    const Level& l = level(i);
    int zombies = 0;
    for (rh::CharacterHealth* c : charactersIn(levelObject)) {
      SceneObject& o = c->object();
      // Covers switched-off characters as well, so a character placed for a late wave is held to
      // the same rules as one visible at the start.
      const auto* ai = o.getComponent<rh::NpcAi>();
      ASSERT_NE(ai, nullptr) << o.path();
      EXPECT_TRUE(ai->waypoints) << o.path() << " has no path";
      std::vector<rh::BodyPart*> parts;
      o.getComponentsInChildren(parts, true);
      const auto heads =
          std::count_if(parts.begin(), parts.end(), [](auto* p) { return p->isHead; });
      // Exactly one head: with none a head shot would be impossible, and together with the next
      // check it makes sure that there is also a body to hit.
      EXPECT_EQ(heads, 1) << o.path();
      EXPECT_GT(parts.size(), 1u) << o.path() << " has no body";
      // This component sits on two sorts of character and isPolice tells them apart: off on the
      // neighbour who calls the police, on for the officers who are called.
      const auto* police = o.getComponent<SpawnPolice>();
      if (c->friendly) {
        // Killing anything not named so loses the level, so friendly characters never are.
        EXPECT_NE(o.name(), LevelsController::kZombieName) << o.path();
        // A neighbour that fights back calls this level's three police (switched off until
        // called); any other friendly character never attacks.
        if (ai->canAttack) {
          ASSERT_NE(police, nullptr) << o.path() << " attacks without calling the police";
          EXPECT_FALSE(police->isPolice) << o.path();
          // The count is asserted before the loop, so an empty list cannot pass by leaving the
          // loop with nothing to check.
          ASSERT_EQ(police->policeModels.size(), 3u) << o.path();
          for (const rh::ObjectRef& model : police->policeModels) {
            ASSERT_TRUE(model) << o.path();
            EXPECT_FALSE(model->activeSelf()) << model->path() << " is on before it is called";
            EXPECT_TRUE(isInside(*model, levelObject)) << model->path();
          }
        }
      } else if (police) {
        EXPECT_TRUE(police->isPolice) << o.path() << " would call more police";
        EXPECT_TRUE(ai->canAttack) << o.path();
      } else {
        EXPECT_EQ(o.name(), LevelsController::kZombieName) << o.path();
        EXPECT_TRUE(ai->canAttack) << o.path();
        ++zombies;
      }
    }
    // Index 3 is the fourth level. A level that asks for 2 head shots needs at least 2 zombies in
    // its waves taken together, or it could not be won.
    if (i >= 3) {
      EXPECT_GE(l.headShotCount, 1) << levelObject.name();
      EXPECT_GE(zombies, l.headShotCount) << levelObject.name() << " lacks zombies to head-shot";
    }
  }
}

TEST_F(GameplayScene, ThePlayerCarriesTenOrMoreDistinctWeaponsNumberedByTheirSlot) {
  load();
  SceneObject& player = find("Player");
  EXPECT_EQ(player.tag(), "Player");
  EXPECT_NE(player.getComponent<rh::CharacterMover>(), nullptr);
  const auto* walker = player.getComponent<rh::Walker>();
  const auto* character = player.getComponent<rh::PlayerCharacter>();
  const auto* list = player.getComponent<rh::WeaponList>();
  // One assertion for three components, because everything below reads through them.
  ASSERT_TRUE(walker && character && list);
  SceneObject& camera = find("Player/PlayerCamera");
  EXPECT_EQ(camera.tag(), "MainCamera");
  EXPECT_NE(camera.getComponent<rh::Camera>(), nullptr);
  // The walker turns this object, the character uses it and each weapon refers to it, so all of
  // them must name the same camera or aiming and shooting would drift apart.
  EXPECT_EQ(walker->cameraPivot.get(), &camera);
  EXPECT_EQ(character->cameraObject.get(), &camera);
  EXPECT_EQ(character->weapons.get(), list);
  EXPECT_EQ(character->pickButton.get(), hud->PickButton.get());
  EXPECT_EQ(list->firstWeapon, 1);

  ASSERT_GE(list->weapons.size(), 10u);
  std::set<float> damages;
  std::set<std::tuple<float, float, float, int>> stats;
  const std::vector<int>& melee = hud->meeleWeaponsIndex;
  for (size_t n = 0; n < list->weapons.size(); ++n) {
    const rh::Weapon* w = list->weapons[n].get();
    ASSERT_NE(w, nullptr) << "slot " << n;
    // A weapon's number and its position in the list have to agree, since the scope images, the
    // melee list and the carried weapons all refer to weapons by that number.
    EXPECT_EQ(w->weaponNumber, static_cast<int>(n));
    EXPECT_FALSE(w->displayName.empty()) << n;
    EXPECT_EQ(w->cameraObject.get(), &camera) << w->displayName;
    EXPECT_EQ(w->ammoInMagazine, w->magazineSize) << w->displayName;
    // insert reports false for a value that is already there, so two weapons with equal damage
    // fail at the second one.
    EXPECT_TRUE(damages.insert(w->damage).second) << w->displayName << " repeats a damage";
    EXPECT_TRUE(stats.insert({w->damage, w->range, w->fireRate, w->magazineSize}).second);
    // The HUD's index list decides what counts as melee, not a field on the weapon. The gap
    // between a range of 3 and one of 20 makes a weapon left out of that list, or wrongly put in
    // it, show up here.
    const bool isMelee = std::find(melee.begin(), melee.end(), static_cast<int>(n)) != melee.end();
    if (isMelee) {
      EXPECT_LE(w->range, 3.0f) << w->displayName;
    } else {
      EXPECT_GE(w->range, 20.0f) << w->displayName;
      EXPECT_GT(w->reserveAmmo, 0) << w->displayName;
    }
  }
  // The campaign's default primary and the weapon the open world starts with.
  EXPECT_TRUE(list->hasWeapon(1));
  EXPECT_TRUE(list->hasWeapon(9));
  for (int n : melee) EXPECT_TRUE(list->hasWeapon(n)) << n;
}

TEST_F(GameplayScene, ControllerAndHudReferencesAreAllSet) {
  load();
  const LevelsController& c = *controller;
  EXPECT_EQ(c._UIController.get(), hud);
  // The controller holds the player as a weapon list and as an object, and the HUD holds it as a
  // character; the checks make sure that all three belong to the same Player.
  EXPECT_EQ(c.player.get(), find("Player").getComponent<rh::WeaponList>());
  EXPECT_EQ(c.ourPlayer.get(), &find("Player"));
  EXPECT_TRUE(c.ennviroment && c.startCutScene && c.pigeons && c.fadeImage);
  EXPECT_FALSE(c.isClearStore);
  const size_t weapons = c.player->weapons.size();
  // The list is indexed by weapon number, so it may be longer than the weapon list but not
  // shorter.
  ASSERT_GE(c.gunsScope.size(), weapons) << "every weapon number needs its scope image";
  for (const auto& scope : c.gunsScope) EXPECT_TRUE(scope);

  const UIController& h = *hud;
  EXPECT_EQ(h._levelController.get(), controller);
  EXPECT_EQ(h.player.get(), find("Player").getComponent<rh::PlayerCharacter>());
  // Pairs each reference with its field name so that a failure says which one is unset. The table
  // is kept by hand: a reference added to the controller of the HUD has to be added here to be
  // covered.
  const std::vector<std::pair<const char*, bool>> refs{
      {"pauseDialog", bool(h.pauseDialog)},
      {"source", bool(h.source)},
      {"clickSound", bool(h.clickSound)},
      {"ItemsList", bool(h.ItemsList)},
      {"startLevelText", bool(h.startLevelText)},
      {"levelsStartDialog", bool(h.levelsStartDialog)},
      {"hudWaveText", bool(h.hudWaveText)},
      {"hudEnemyText", bool(h.hudEnemyText)},
      {"hudTimeText", bool(h.hudTimeText)},
      {"headShotEffect", bool(h.headShotEffect)},
      {"itemListParent", bool(h.itemListParent)},
      {"itemsListTemplate", bool(h.itemsListTemplate)},
      {"completeTaskBg", bool(h.completeTaskBg)},
      {"sensitivitySlider", bool(h.sensitivitySlider)},
      {"cfpPanel", bool(h.cfpPanel)},
      {"topBarPanel", bool(h.topBarPanel)},
      {"LowText", bool(h.LowText)},
      {"MedText", bool(h.MedText)},
      {"HighText", bool(h.HighText)},
      {"btnZoom", bool(h.btnZoom)},
      {"btnReload", bool(h.btnReload)},
      {"PickButton", bool(h.PickButton)},
      {"successSound", bool(h.successSound)},
      {"failureSound", bool(h.failureSound)},
      {"gameOverDialog", bool(h.gameOverDialog)},
      {"gameOverMessage", bool(h.gameOverMessage)},
      {"levelCompleteDialog", bool(h.levelCompleteDialog)}};
  for (const auto& [field, set] : refs) EXPECT_TRUE(set) << "UIController." << field;
  EXPECT_FALSE(h.meeleWeaponsIndex.empty());
  EXPECT_FALSE(h.showStartPopup);
  // vec4(1.0f) is opaque white.
  EXPECT_NE(h.completedTaskColor, glm::vec4(1.0f)) << "a finished row should look different";

  // The row the task list copies: a background, then the name and the count.
  const SceneObject& row = *h.itemsListTemplate;
  EXPECT_NE(row.getComponent<rh::Image>(), nullptr);
  ASSERT_GE(row.transform().childCount(), 2u);
  EXPECT_NE(row.transform().child(0).object().getComponent<rh::Text>(), nullptr);
  EXPECT_NE(row.transform().child(1).object().getComponent<rh::Text>(), nullptr);
  // The rows live inside the panel that opens and closes, so closing the task list hides them with
  // it.
  EXPECT_TRUE(isInside(*h.itemListParent, *h.ItemsList));
  EXPECT_TRUE(isInside(*h.startLevelText->object().parent(), *h.levelsStartDialog));
  EXPECT_TRUE(isInside(h.sensitivitySlider->object(), *h.pauseDialog));
  EXPECT_TRUE(isInside(*h.btnZoom, *h.cfpPanel) && isInside(*h.btnReload, *h.cfpPanel));

  const auto* canvas = hud->object().getComponent<rh::Canvas>();
  ASSERT_NE(canvas, nullptr);
  // The pixel positions used in the touch, layout and drag tests assume this size, for instance
  // 640 as the middle of the screen.
  EXPECT_EQ(canvas->referenceResolution, glm::vec2(1280, 720));
}

// Operations of the level-end screens that the HUD does not have yet; their buttons are wired
// already and answer once the level-end sequence exists.
const std::set<std::string> kLevelEndOperations{"OnCLickReplay", "OnCLickNextLevel", "OnCLickHome",
                                                "OnDoubleReward"};

TEST_F(GameplayScene, EveryHudButtonCallsAnOperationOfItsTarget) {
  load();
  std::vector<rh::Button*> buttons;
  // Dialogs are closed at this point, so switched-off buttons have to be included.
  hud->object().getComponentsInChildren(buttons, true);
  ASSERT_GE(buttons.size(), 12u);
  std::set<std::string> called;
  for (const rh::Button* b : buttons) {
    ASSERT_FALSE(b->onClick.empty()) << b->object().path() << " does nothing";
    for (const rh::TargetCall& call : b->onClick) {
      ASSERT_TRUE(call.target) << b->object().path();
      // Noted before the level-end operations are skipped, so the set holds the name of each
      // operation that some button calls.
      called.insert(call.operation);
      if (kLevelEndOperations.count(call.operation)) continue;
      const bool answered =
          std::any_of(call.target->components().begin(), call.target->components().end(),
                      [&](const auto& c) { return c->hasOperation(rh::Name(call.operation)); });
      EXPECT_TRUE(answered) << b->object().path() << " calls \"" << call.operation << "\", which "
                            << call.target->name() << " does not have";
    }
  }
  for (const char* op : {"OnCLickLevelStart", "TasksList", "ItemsDialogueClose", "OnCLickPause",
                         "OnCLickUnPause", "OnChangeSettings"}) {
    EXPECT_TRUE(called.count(op)) << "no button calls " << op;
  }
}

TEST_F(GameplayScene, TouchControlsDriveTheNamedInputs) {
  load();
  std::vector<rh::TouchControl*> controls;
  // Searches the play controls' panel and not the whole HUD, which means a touch control placed
  // elsewhere does not count as present.
  hud->cfpPanel->getComponentsInChildren(controls, true);
  std::set<std::string> buttons;
  int joysticks = 0;
  std::vector<const rh::TouchControl*> lookPads;
  for (const rh::TouchControl* t : controls) {
    if (t->kind == rh::TouchControlKind::Joystick) {
      ++joysticks;
      EXPECT_EQ(t->horizontalAxis, "Horizontal");
      EXPECT_EQ(t->verticalAxis, "Vertical");
      EXPECT_TRUE(t->knob);
    } else if (t->kind == rh::TouchControlKind::DragPad) {
      lookPads.push_back(t);
    } else {
      buttons.insert(t->control);
    }
  }
  EXPECT_EQ(joysticks, 1);
  // The look pad covers the right half below the top bar, under every other control.
  ASSERT_EQ(lookPads.size(), 1u);
  const rh::TouchControl& pad = *lookPads[0];
  // Being the first child puts the pad beneath its siblings, so a button drawn over it receives
  // the touch. Moving it later in the list would let it swallow presses meant for the buttons.
  EXPECT_EQ(&hud->cfpPanel->transform().child(0).object(), &pad.object());
  const rh::ScreenRect area = pad.rect()->screenRect();
  const rh::ScreenRect topBar = hud->topBarPanel->getComponent<rh::UiRect>()->screenRect();
  // The y axis points up: the pad starts at 0 at the bottom of the screen and ends where the top
  // bar begins.
  EXPECT_FLOAT_EQ(area.x, 640.0f);
  EXPECT_FLOAT_EQ(area.x + area.width, 1280.0f);
  EXPECT_FLOAT_EQ(area.y, 0.0f);
  EXPECT_FLOAT_EQ(area.y + area.height, topBar.y);
  EXPECT_GT(pad.dragScale, 0.0f);
  // Alpha 0 hides the pad but does not stop it from taking touches, as the drag test shows.
  EXPECT_EQ(pad.colour().a, 0.0f) << "an invisible area";
  for (const char* name : {"Fire1", "Aim", "Jump", "Reload"}) {
    EXPECT_TRUE(buttons.count(name)) << "no touch button for " << name;
  }
  EXPECT_EQ(hud->btnZoom->getComponent<rh::TouchControl>()->control, "Aim");
  EXPECT_EQ(hud->btnReload->getComponent<rh::TouchControl>()->control, "Reload");
}

// At the reference resolution every control fits the screen, is big enough for a thumb, and
// every label is large enough to read.
TEST_F(GameplayScene, TheHudIsReadableAndReachableAt1280x720) {
  load();
  const rh::ScreenRect screen{0, 0, 1280, 720};
  std::vector<rh::UiRect*> rects;
  hud->object().getComponentsInChildren(rects, true);
  for (const rh::UiRect* r : rects) {
    const SceneObject& o = r->object();
    // Sliders, buttons and touch controls are what a finger has to reach; plain images and labels
    // may be small or run past the edge.
    const bool control = o.getComponent<rh::Button>() || o.getComponent<rh::TouchControl>() ||
                         o.getComponent<rh::Slider>();
    if (!control) continue;
    const rh::ScreenRect s = r->screenRect();
    EXPECT_GE(s.x, screen.x) << o.path();
    EXPECT_GE(s.y, screen.y) << o.path();
    EXPECT_LE(s.x + s.width, screen.width) << o.path();
    EXPECT_LE(s.y + s.height, screen.height) << o.path();
    // The shorter side decides: a button of 200 by 36 fails although it is wide enough.
    EXPECT_GE(std::min(s.width, s.height), 40.0f) << o.path() << " is too small to press";
  }
  std::vector<rh::Text*> texts;
  hud->object().getComponentsInChildren(texts, true);
  ASSERT_GE(texts.size(), 20u);
  for (const rh::Text* t : texts) EXPECT_GE(t->fontSize, 22) << t->object().path();
}

TEST_F(GameplayScene, TheSharedPopupHasItsEntry) {
  load();
  GenericPopup* popup = GenericPopup::instance.get();
  ASSERT_NE(popup, nullptr);
  const auto entry = std::find_if(popup->popups.begin(), popup->popups.end(),
                                  [](const auto& p) { return p.popupName == "popup"; });
  // Asserted before the entry is used, because the search returns the end of the list when the
  // name is not found.
  ASSERT_NE(entry, popup->popups.end());
  EXPECT_TRUE(entry->panel && entry->heading && entry->description && entry->btn_ok);
  EXPECT_FALSE(entry->panel->activeSelf()) << "the popup is hidden until shown";
  // Shown through the same call the game makes, to prove that the entry can be found by name and
  // that its heading takes the new text.
  EXPECT_TRUE(popup->ShowPopup("popup", "Network Error", "Ad not available", false));
  EXPECT_EQ(entry->heading->text, "Network Error");
}

TEST_F(GameplayScene, TheYardsExplodingPropsStandOnTheGround) {
  load();
  SceneObject& yard = find("Yard");
  ASSERT_GE(yard.transform().childCount(), 3u);
  for (rh::Transform* child : yard.transform().children()) {
    // Starts far above anything real, so a child without a single mesh keeps this value and fails
    // the ground check.
    float bottom = 1e9f;
    std::vector<rh::MeshRenderer*> renderers;
    child->object().getComponentsInChildren(renderers, true);
    for (const rh::MeshRenderer* r : renderers) {
      rh::MeshBounds b;
      ASSERT_TRUE(r->worldBounds(b)) << r->object().path();
      bottom = std::min(bottom, b.min.y);
    }
    // Measures the lowest point of the meshes and not the object's origin, so a prop whose origin
    // is in its middle is judged correctly.
    EXPECT_NEAR(bottom, 0.0f, 0.05f) << child->object().path();
  }
}

// ---- Placement: starts on the floor, props resting on what they stand on ----

// The nearest hit along a ray that is not part of `ignored`.
std::optional<rh::RaycastHit> hitIgnoring(rh::Engine& engine, const rh::Ray& ray, float distance,
                                          const SceneObject* ignored) {
  // The first acceptable hit is returned, so this depends on raycastAll handing the hits over in
  // order of distance. Passing null for the ignored object skips nothing.
  std::vector<rh::RaycastHit> hits;
  rh::PhysicsWorld::of(engine).raycastAll(ray, distance, hits);
  for (const rh::RaycastHit& h : hits) {
    const SceneObject* o = h.object.get();
    if (o && (!ignored || !isInside(*o, *ignored))) return h;
  }
  return std::nullopt;
}

class GameplayLevelPlacement : public GameplayScene, public ::testing::WithParamInterface<int> {};

TEST_P(GameplayLevelPlacement, StartIsOnTheFloorAndPropsRestOnSurfaces) {
  load(GetParam());
  // Makes sure that the stored index was really used; a number the controller did not accept would
  // otherwise leave the test checking a different level.
  ASSERT_EQ(controller->playingLevelIndex(), GetParam());
  SceneObject& levelObject = *controller->levels[GetParam()];
  const Level& l = level(GetParam());
  engine.frame(1.0 / 60);
  EXPECT_TRUE(levelObject.activeInHierarchy());
  ASSERT_TRUE(l.levelsWave[0].waveParent->activeInHierarchy());
  // Starts at 1 because the first wave is the one that is on when the level begins.
  for (size_t w = 1; w < l.levelsWave.size(); ++w) {
    EXPECT_FALSE(l.levelsWave[w].waveParent->activeInHierarchy()) << "wave " << w + 1;
  }
  // Every wave on at once, to look at all of the level's props.
  for (const Level::Wave& w : l.levelsWave) w.waveParent->setActive(true);
  SceneObject& player = find("Player");
  const glm::vec3 start = l.playerStartPosition->transform().position();
  // An exact comparison on purpose: after one frame the player must stand on the marker itself,
  // without having slid or fallen.
  EXPECT_EQ(player.transform().position(), start);
  rh::PhysicsWorld::of(engine).syncTransforms();

  // Standing on the floor or the ground, not on a piece of furniture, with headroom.
  const auto below =
      hitIgnoring(engine, rh::Ray{start + glm::vec3(0, 1.7f, 0), {0, -1, 0}}, 3, &player);
  // The ray goes down from 1.7 above the start and is 3 long. Whatever it meets first has to be at
  // height 0, so a start on a table with its top at 0.75 fails.
  ASSERT_TRUE(below.has_value()) << "nothing under the start of " << levelObject.name();
  EXPECT_NEAR(below->point.y, 0.0f, 0.05f) << below->object->name();
  // From 0.2 above the start upwards for 1.8: nothing may be in the space up to 2.0 above the
  // player's feet.
  EXPECT_FALSE(
      hitIgnoring(engine, rh::Ray{start + glm::vec3(0, 0.2f, 0), {0, 1, 0}}, 1.8f, &player))
      << "the start of " << levelObject.name() << " is under something";

  forEachInTree(levelObject, [&](SceneObject& prop) {
    const std::optional<ItemId> kind = taskPropKind(prop);
    if (!kind) return;
    const glm::vec3 at = prop.transform().position();
    // A bulb hangs from the ceiling; everything else stands on its origin.
    const bool hangs = *kind == ItemId::ceilingBulb;
    // The ray starts 0.05 away from the origin on the prop's side and runs back through it towards
    // the support. Starting exactly on the surface could miss it.
    const rh::Ray ray = hangs ? rh::Ray{at - glm::vec3(0, 0.05f, 0), {0, 1, 0}}
                              : rh::Ray{at + glm::vec3(0, 0.05f, 0), {0, -1, 0}};
    const auto support = hitIgnoring(engine, ray, 1, &prop);
    // An ASSERT inside a lambda leaves just the lambda, so the remaining props are still checked
    // after one that floats.
    ASSERT_TRUE(support.has_value()) << prop.path() << " floats";
    // Resting exactly gives a distance of 0.05. A gap of 0.02 gives 0.07 and passes, one of 0.04
    // gives 0.09 and fails. Another prop may serve as the support, since the ray ignores just the
    // prop being tested.
    EXPECT_NEAR(support->distance, 0.05f, 0.03f)
        << prop.path() << " is off its support " << support->object->path();
  });

  // Played for a few seconds with everything on: characters walk, nothing complains.
  hud->OnCLickLevelStart();
  // Starting the level opens the task list, which holds the game still, so without closing it the
  // frames below would pass with the characters frozen.
  hud->ItemsDialogueClose(hud->ItemsList.get());
  // 120 frames of a thirtieth of a second are 4 seconds of play.
  engine.runFrames(120, 1.0 / 30);
  EXPECT_EQ(errorsAndWarnings(log.sink()), std::vector<std::string>{});
  // The flag is static and outlives a scene, so this also relies on a fresh load clearing what an
  // earlier test in the same process left behind.
  EXPECT_FALSE(LevelsController::isGameOver);
}

// The range stops before its end, so this runs levels 0 to 11. A level added after those is not
// covered until the 12 is raised.
INSTANTIATE_TEST_SUITE_P(EveryLevel, GameplayLevelPlacement, ::testing::Range(0, 12));

// ---- A level played by scripted input ----

class GameplayRun : public GameplayScene {
 protected:
  // Quarter seconds add up exactly, so clock ticks fall on known frames.
  static constexpr double kStep = 0.25;

  void play(const std::string& script) {
    std::string error;
    std::optional<rh::InputScript> parsed = rh::InputScript::parse(script, "test script", error);
    ASSERT_TRUE(parsed.has_value()) << error;
    // The frame numbers in a script are the engine's own frame counts and not counts from this
    // call. A script installed after frames have run has to allow for them, as the cut-scene test
    // does.
    rh::InputScriptPlayer::install(engine, std::move(*parsed));
  }
  // False for an unset reference as well as for an object that is off itself or sits under one
  // that is.
  bool isOn(const rh::ObjectRef& o) { return o && o->activeInHierarchy(); }
};

TEST_F(GameplayRun, TheStartDialogWaitsFrozenUntilItsButtonStartsTheClock) {
  load(0);
  play(R"({"frame": 13, "click": "HUD/StartDialog/Panel/StartButton"}
{"frame": 16, "click": "HUD/ItemsList/CloseButton"})");
  const int fullTime = level(0).levelTime();
  // Frames 1 and 2; the next ten are frames 3 to 12, which makes the single frame after them the
  // 13 named in the script.
  engine.runFrames(2, kStep);
  EXPECT_EQ(engine.timeScale(), 0.0f);
  EXPECT_TRUE(isOn(hud->levelsStartDialog));
  EXPECT_EQ(hud->startLevelText->text, level(0).LevelStartMessage);
  for (const rh::ObjectRef& hint : dynamic_cast<LevelTimeTrial&>(level(0)).Indicators) {
    EXPECT_TRUE(isOn(hint)) << hint->path();
  }
  engine.runFrames(10, kStep);  // frozen: the clock holds
  EXPECT_EQ(controller->levelsTime, fullTime);

  engine.frame(kStep);  // frame 13: the start button
  EXPECT_FALSE(isOn(hud->levelsStartDialog));
  EXPECT_TRUE(isOn(hud->ItemsList));
  EXPECT_EQ(controller->levelsTime, fullTime - 1) << "the first tick runs at once";
  // Frames 14 and 15, the last before the script closes the list.
  engine.runFrames(2, kStep);
  EXPECT_EQ(engine.timeScale(), 0.0f) << "the task list holds the game until it is closed";
  EXPECT_EQ(controller->levelsTime, fullTime - 1);

  engine.frame(kStep);  // frame 16: the task list closes and the game runs
  EXPECT_FALSE(isOn(hud->ItemsList));
  EXPECT_EQ(engine.timeScale(), 1.0f);
  engine.runFrames(8, kStep);  // two seconds of game time, two more ticks
  // One tick came at once with the start button and two more with the two seconds of play, so a
  // clock of 60 would now read 57.
  EXPECT_EQ(controller->levelsTime, fullTime - 3);
  engine.frame(kStep);  // the read-outs follow on the next frame
  EXPECT_EQ(hud->hudTimeText->text, std::to_string(fullTime - 3));
  EXPECT_EQ(hud->hudWaveText->text, "1");
  EXPECT_EQ(hud->hudEnemyText->text, std::to_string(level(0).levelsWave[0].levelsProp));
  EXPECT_FALSE(log->containsSubstring("Click on")) << "a scripted click missed";
}

// The top bar's and the pause dialog's buttons, tapped as a player would.
TEST_F(GameplayRun, TheTopBarPausesChangesQualityAndResumes) {
  load(3);
  // One action per frame, so that each can be checked on its own. The clicks on frames 6 and 7
  // arrive while the game is paused, which shows that input still works at a time scale of 0.
  play(R"({"frame": 2, "click": "HUD/StartDialog/Panel/StartButton"}
{"frame": 3, "click": "HUD/ItemsList/CloseButton"}
{"frame": 5, "click": "HUD/TopBar/PauseButton"}
{"frame": 6, "click": "HUD/PauseDialog/Panel/LowButton"}
{"frame": 7, "click": "HUD/PauseDialog/Panel/ResumeButton"}
{"frame": 8, "click": "HUD/TopBar/TaskListButton"})");
  engine.runFrames(4, kStep);
  ASSERT_EQ(engine.timeScale(), 1.0f);
  engine.frame(kStep);  // pause
  EXPECT_TRUE(isOn(hud->pauseDialog));
  EXPECT_EQ(engine.timeScale(), 0.0f);
  // Nothing has been stored for the sensitivity yet, so the slider shows its default.
  EXPECT_FLOAT_EQ(hud->sensitivitySlider->value(), 0.5f);
  engine.frame(kStep);  // low quality
  // The default of -1 tells "nothing was saved" apart from the 0 that stands for low quality.
  EXPECT_EQ(engine.store().getInt("Settings", -1), 0);
  EXPECT_EQ(hud->LowText->fontSize, UIController::kSelectedLabelSize);
  EXPECT_EQ(hud->HighText->fontSize, UIController::kLabelSize);
  engine.frame(kStep);  // resume
  EXPECT_FALSE(isOn(hud->pauseDialog));
  EXPECT_EQ(engine.timeScale(), 1.0f);
  engine.frame(kStep);  // the task list again, which holds the game
  EXPECT_TRUE(isOn(hud->ItemsList));
  EXPECT_EQ(engine.timeScale(), 0.0f);
  EXPECT_FALSE(log->containsSubstring("Click on")) << "a scripted click missed";
}

TEST_F(GameplayRun, ATimeTrialLeftToRunOutIsLostForBeingTooSlow) {
  load(1);
  ASSERT_EQ(level(1).mode(), LevelMode::TimeTrial);
  play(R"({"frame": 2, "click": "HUD/StartDialog/Panel/StartButton"}
{"frame": 3, "click": "HUD/ItemsList/CloseButton"})");
  const int seconds = level(1).levelTime();
  engine.runFrames(3, kStep);  // started on frame 2, running from frame 4
  ASSERT_EQ(engine.timeScale(), 1.0f);
  // The first second went at once on the start button, so seconds - 1 remain, at four frames each.
  // With a clock of 60 that is 59 x 4 = 236 frames, after which it shows 0 but the level is not
  // yet lost.
  engine.runFrames(4 * (seconds - 1), kStep);
  EXPECT_FALSE(LevelsController::isGameOver) << "lost a second early";
  EXPECT_EQ(controller->levelsTime, 0);
  engine.runFrames(8, kStep);
  EXPECT_TRUE(LevelsController::isGameOver);
  // The clock stops at 0 and does not run below it while the loss is being handled.
  EXPECT_EQ(controller->levelsTime, 0);
  EXPECT_TRUE(isOn(hud->gameOverDialog));
  EXPECT_EQ(hud->gameOverMessage->text, LevelsController::kOutOfTimeText);
  EXPECT_FALSE(isOn(hud->levelCompleteDialog));
  // The freeze is checked two seconds later, since the dialog may come up before the game stops.
  engine.runFrames(8, kStep);
  EXPECT_EQ(engine.timeScale(), 0.0f) << "the game-over screen freezes the game";
}

// A fresh store: 2 s of fade, then the cut-scene camera flies for 6 s; its end object brings the
// HUD back with the start dialog, frozen, and the first level's hints.
TEST_F(GameplayRun, TheVeryFirstLevelOpensWithTheCutSceneThenWaitsAtTheStartDialog) {
  load(0, /*returning=*/false);
  engine.frame(0.1);
  EXPECT_EQ(engine.timeScale(), 1.0f);
  EXPECT_FALSE(isOn(hud->cfpPanel));
  EXPECT_FALSE(isOn(hud->topBarPanel));
  EXPECT_FALSE(isOn(hud->levelsStartDialog));
  EXPECT_TRUE(isOn(controller->fadeImage));
  // 25 more frames bring the time to 2.6 s: past the fade of 2 s and 0.6 s into the flight.
  engine.runFrames(25, 0.1);
  EXPECT_TRUE(isOn(controller->startCutScene));
  EXPECT_FALSE(isOn(controller->fadeImage));
  // The flag is saved once the cut-scene has begun, not when it ends, so leaving halfway does not
  // bring it back.
  EXPECT_EQ(engine.store().getInt("FirstCutScene", 0), 1);

  SceneObject& camera = find("StartCutScene/CutSceneCamera");
  // This object is still switched off here, which is why the lookup has to cope with inactive
  // children.
  SceneObject& end = find("StartCutScene/CutSceneEnd");
  const glm::vec3 from = camera.transform().position();
  engine.runFrames(20, 0.1);  // 4.6 s in: flying
  EXPECT_GT(glm::distance(camera.transform().position(), from), 5.0f) << "the camera stands still";
  EXPECT_TRUE(isOn(camera));
  EXPECT_FALSE(isOn(end));
  EXPECT_FALSE(isOn(hud->levelsStartDialog));
  EXPECT_EQ(engine.timeScale(), 1.0f);

  engine.runFrames(40, 0.1);  // 8.6 s in: over
  EXPECT_FALSE(isOn(camera)) << "the cut-scene camera still covers the player's";
  EXPECT_TRUE(isOn(end));
  EXPECT_TRUE(isOn(hud->cfpPanel));
  EXPECT_TRUE(isOn(hud->topBarPanel));
  EXPECT_TRUE(isOn(hud->levelsStartDialog));
  EXPECT_EQ(hud->startLevelText->text, level(0).LevelStartMessage);
  EXPECT_EQ(engine.timeScale(), 0.0f);
  for (const rh::ObjectRef& hint : dynamic_cast<LevelTimeTrial&>(level(0)).Indicators) {
    EXPECT_TRUE(isOn(hint)) << hint->path();
  }

  // Frozen, the start dialog waits; its button starts the clock as on any later level.
  const int fullTime = level(0).levelTime();
  // Two seconds of frames at a time scale of 0 must not cost a tick.
  engine.runFrames(20, 0.1);
  EXPECT_EQ(controller->levelsTime, fullTime);
  // The script names the very next frame, worked out from the frames already run, because a fixed
  // number would depend on how long the cut-scene took.
  play("{\"frame\": " + std::to_string(engine.time().frameCount + 1) +
       ", \"click\": \"HUD/StartDialog/Panel/StartButton\"}");
  engine.runFrames(2, 0.1);
  EXPECT_EQ(controller->levelsTime, fullTime - 1);
  // The text has to match the log line word for word, mode and seconds included.
  EXPECT_TRUE(log->contains("Level clock started: TimeTrial " + std::to_string(fullTime) + " s"));
  EXPECT_EQ(errorsAndWarnings(log.sink()), std::vector<std::string>{});
}

// ---- HUD pieces in the scene ----

TEST_F(GameplayRun, TaskRowsStackInsideTheListWithoutOverlapping) {
  load(0);
  engine.runFrames(2, kStep);
  // Opened by a direct call instead of a click, since this test is about the layout and not about
  // the button.
  hud->TasksList();
  const rh::ScreenRect area = hud->itemListParent->getComponent<rh::UiRect>()->screenRect();
  // A few kinds at full size, then every kind at once: shrunk, but still inside the list.
  for (const int kinds : {4, kItemIdCount}) {
    SCOPED_TRACE(std::to_string(kinds) + " kinds");
    // The level's own props may have registered some kinds already.
    for (int k = 0; k < kinds; ++k) hud->InitialiseItem(static_cast<ItemId>(k));
    // The rows are laid out during a frame, so their rectangles are read after it.
    engine.frame(kStep);
    rh::Transform& rows = hud->itemListParent->transform();
    // At least and not exactly: with 4 kinds asked for, the level's own props may have added
    // others. The next check ties the rows on screen to the HUD's list one for one.
    ASSERT_GE(hud->itemList.size(), static_cast<size_t>(kinds));
    ASSERT_EQ(rows.childCount(), hud->itemList.size());
    // The highest point the next row may reach: first the top of the list, then the bottom of the
    // row before. With a list top of 500 and a row from 454 to 500, the next row must end at 454
    // or lower.
    float above = area.y + area.height;
    for (size_t i = 0; i < rows.childCount(); ++i) {
      const rh::ScreenRect r = rows.child(i).object().getComponent<rh::UiRect>()->screenRect();
      EXPECT_LE(r.y + r.height, above + 1e-3f) << "row " << i << " overlaps the one above";
      EXPECT_GE(r.y, area.y - 1e-3f) << "row " << i << " is below the list";
      EXPECT_GT(r.height, 10.0f) << "row " << i;
      EXPECT_NEAR(r.x, area.x, 1e-3f);
      EXPECT_NEAR(r.width, area.width, 1e-3f);
      above = r.y;
    }
  }
  // Read after the loop, when the list holds every kind, so this sees the shrunk layout.
  const rh::ScreenRect first = hud->itemList[0].item->getComponent<rh::UiRect>()->screenRect();
  EXPECT_LT(first.height, 46.0f) << "every kind at once needs the rows shrunk";
}

TEST_F(GameplayRun, TheHeadShotEffectShowsForAMomentOfGameTime) {
  load(0);
  play(R"({"frame": 2, "click": "HUD/StartDialog/Panel/StartButton"}
{"frame": 3, "click": "HUD/ItemsList/CloseButton"})");
  engine.runFrames(4, kStep);
  ASSERT_EQ(engine.timeScale(), 1.0f);
  hud->enableHeadShotEffect();
  engine.frame(kStep);
  EXPECT_TRUE(isOn(hud->headShotEffect));
  hud->OnCLickPause();  // paused, it stays
  // Five seconds of frames pass while the game is paused. An effect timed by the real clock would
  // be gone by now.
  engine.runFrames(20, kStep);
  EXPECT_TRUE(isOn(hud->headShotEffect));
  hud->OnCLickUnPause();
  // A second and a half of game time, which has to be enough for the effect to end.
  engine.runFrames(6, kStep);
  EXPECT_FALSE(isOn(hud->headShotEffect));
}

TEST_F(GameplayRun, TheSensitivitySliderStoresItsValueAndTurnsTheLook) {
  load(0);
  engine.runFrames(2, kStep);
  hud->OnCLickPause();
  auto* walker = find("Player").getComponent<rh::Walker>();
  // Before the slider is touched the walker has to match the default of 0.5, which proves that the
  // setting is applied when the level opens and not just when it changes.
  ASSERT_FLOAT_EQ(walker->lookSensitivity, UIController::lookSensitivityFor(0.5f));
  hud->sensitivitySlider->setValue(0.75f);
  EXPECT_FLOAT_EQ(engine.store().getFloat("Sensitivity", -1.0f), 0.75f);
  // A fixed number, unlike the check above, so a change to the conversion from slider to
  // sensitivity is noticed here.
  EXPECT_FLOAT_EQ(walker->lookSensitivity, 3.0f);
  hud->OnCLickUnPause();
  // Opening the dialog again must show the saved value and not go back to the default.
  hud->OnCLickPause();
  EXPECT_FLOAT_EQ(hud->sensitivitySlider->value(), 0.75f);
}

// A finger dragged across the right half turns the player; one on the fire button fires.
TEST_F(GameplayRun, DraggingOnTheRightHalfTurnsThePlayer) {
  load(0);
  play(R"({"frame": 2, "click": "HUD/StartDialog/Panel/StartButton"}
{"frame": 3, "click": "HUD/ItemsList/CloseButton"})");
  engine.runFrames(4, kStep);
  ASSERT_EQ(engine.timeScale(), 1.0f);
  SceneObject& player = find("Player");
  const auto* walker = player.getComponent<rh::Walker>();
  const float yaw = rh::quatToEulerDegrees(player.transform().rotation()).y;
  rh::UiPointer& pointer = rh::UiPointer::of(engine);
  // The point lies right of 640 and below the top bar, clear of the buttons, so the drag that
  // follows begins on the pad.
  ASSERT_EQ(pointer.objectAt({900, 450}), &find("HUD/TouchControls/LookPad"));
  // The 3 identifies the finger; the press, the move and the release have to carry the same number
  // to count as one drag.
  pointer.pointerDown({900, 450}, 3);
  pointer.pointerMove({950, 450}, 3);  // 50 px to the right
  engine.frame(kStep);
  const float turned = rh::quatToEulerDegrees(player.transform().rotation()).y - yaw;
  // Each pixel turns the player by 0.1 degrees times the sensitivity, so 50 pixels at a
  // sensitivity of 2 make 10 degrees.
  EXPECT_NEAR(turned, 50 * 0.1f * walker->lookSensitivity, 0.01f);
  pointer.pointerUp({950, 450}, 3);

  const rh::ScreenRect fire =
      find("HUD/TouchControls/FireButton").getComponent<rh::UiRect>()->screenRect();
  EXPECT_EQ(pointer.objectAt(fire.centre()), &find("HUD/TouchControls/FireButton"))
      << "the look pad must not cover the fire button";
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// In a level the player carries the chosen gun, the pistol and the shovel, switches with the
// number keys, and throws the grenades bought in the shop (each throw is saved at once).
TEST_F(GameplayRun, ALevelHandsOutItsWeaponsAndTheShopsGrenades) {
  // Both values are set before the load, because the weapons and grenades are handed out as the
  // level starts.
  engine.store().setInt("SelectedGun", 9);
  engine.store().setInt("Grenades", 2);
  load(0);
  // Each press and its release fall on separate frames, so the game sees one press and one throw.
  play(R"({"frame": 2, "click": "HUD/StartDialog/Panel/StartButton"}
{"frame": 3, "click": "HUD/ItemsList/CloseButton"}
{"frame": 5, "key": "Alpha2", "state": "down"}
{"frame": 6, "key": "Alpha2", "state": "up"}
{"frame": 7, "button": "ThrowGrenade", "state": "down"}
{"frame": 8, "button": "ThrowGrenade", "state": "up"})");
  engine.runFrames(4, kStep);
  auto* list = find("Player").getComponent<rh::WeaponList>();
  // The order matters, as the number keys pick by position: the chosen gun is key 1, the pistol,
  // number 0, is key 2 and the shovel is key 3.
  EXPECT_EQ(list->carried, (std::vector<int>{9, 0, 12}));
  EXPECT_EQ(list->currentWeapon(), 9);
  // The scope image is looked up by weapon number and not by the weapon's position among those
  // carried, hence index 9 for the first one.
  EXPECT_EQ(list->zoomOverlay.get(), controller->gunsScope[9].get()) << "the rifle's scope";
  EXPECT_EQ(list->grenades, 2);
  engine.runFrames(2, kStep);
  EXPECT_EQ(list->currentWeapon(), 0) << "key 2: the pistol";
  EXPECT_EQ(list->zoomOverlay.get(), controller->gunsScope[0].get()) << "the pistol's sight";
  EXPECT_NE(controller->gunsScope[0].get(), controller->gunsScope[9].get());
  engine.runFrames(2, kStep);
  EXPECT_EQ(list->grenades, 1);
  // The saved count has to drop together with the one in hand, here from 2 to 1, so a grenade that
  // was thrown does not come back in the next level.
  EXPECT_EQ(engine.store().getInt("Grenades", -1), 1);
}

}  // namespace
}  // namespace game
