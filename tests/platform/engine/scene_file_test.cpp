// Scene and template files: every kind of field value, references, template uses with
// overrides; and bad files, each refused with one clear error line and nothing left behind.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "engine_test_support.h"

namespace rh::engine_test {
// The order matters: a scene file may give the number instead of the name, and 2 must come out as
// Sleepy.
enum class Mood { Calm, Angry, Sleepy };
}  // namespace rh::engine_test

// A specialization has to stand in a namespace that encloses the template, so rh::engine_test is
// closed before it and opened again after. It must also come before the first use of Mood as a
// field.
template <>
struct rh::EnumNames<rh::engine_test::Mood> {
  // Listed in the order of the enumerators, so that a name's position is its value: "Angry" is at
  // 1, as Mood::Angry is.
  static constexpr std::array names{"Calm", "Angry", "Sleepy"};
};

namespace rh::engine_test {
namespace {

// A record nested in a component's field. It has its own field table, so a list of shelves is read
// entry by entry, and an error inside one can name the entry and the field.
struct Shelf {
  std::string label;
  std::vector<int> sizes;
  ObjectRef holder;
  // The strings are the keys used in the scene files; renaming a member here does not change the
  // files, renaming a key does.
  static void describe(FieldTable<Shelf>& f) {
    f.field("label", &Shelf::label);
    f.field("sizes", &Shelf::sizes);
    f.field("holder", &Shelf::holder);
  }
};

// One field of each kind a scene file can set.
class FieldHolder : public Component {
 public:
  // The defaults differ from what the "Full" scene sets, so a field the loader skipped would fail
  // its check.
  int count = 0;
  float speed = 0.0f;
  bool lit = false;
  std::string title;
  glm::vec3 offset{0.0f};
  glm::vec2 size{0.0f};
  glm::vec4 colour{0.0f};
  glm::vec4 tint{0.0f};
  // glm's constructor takes w first, so this is the identity rotation.
  glm::quat turn{1, 0, 0, 0};
  Mood mood = Mood::Calm;
  Mood moodByNumber = Mood::Calm;
  // A narrow type on purpose: 200 fits, while 300 must be refused as out of range and not wrapped
  // to 44.
  uint8_t small = 0;
  ObjectRef byId;
  ObjectRef byPath;
  // Two ways to reach a component: linkerById names the component's own id as well as its object,
  // linkerOfObject names the object alone and gets the Linker found on it.
  Ref<Linker> linkerById;
  Ref<Linker> linkerOfObject;
  std::vector<int> numbers;
  std::vector<std::string> words;
  std::vector<ObjectRef> targets;
  std::vector<Shelf> shelves;
  // Refers to a loaded template, not to an object of the scene.
  ObjectRef prefab;

  // A key in a scene file that is not in this table is an error, which the misspelt "cuont" case
  // relies on.
  static void describe(FieldTable<FieldHolder>& f) {
    f.field("count", &FieldHolder::count);
    f.field("speed", &FieldHolder::speed);
    f.field("lit", &FieldHolder::lit);
    f.field("title", &FieldHolder::title);
    f.field("offset", &FieldHolder::offset);
    f.field("size", &FieldHolder::size);
    f.field("colour", &FieldHolder::colour);
    f.field("tint", &FieldHolder::tint);
    f.field("turn", &FieldHolder::turn);
    f.field("mood", &FieldHolder::mood);
    f.field("moodByNumber", &FieldHolder::moodByNumber);
    f.field("small", &FieldHolder::small);
    f.field("byId", &FieldHolder::byId);
    f.field("byPath", &FieldHolder::byPath);
    f.field("linkerById", &FieldHolder::linkerById);
    f.field("linkerOfObject", &FieldHolder::linkerOfObject);
    f.field("numbers", &FieldHolder::numbers);
    f.field("words", &FieldHolder::words);
    f.field("targets", &FieldHolder::targets);
    f.field("shelves", &FieldHolder::shelves);
    f.field("prefab", &FieldHolder::prefab);
  }
};

// Looks for another object of its scene while being created.
class Finder : public Component {
 public:
  // "Later" stands after this component's object in the file. If callbacks ran while objects were
  // still being placed, this would journal "no Later".
  void onCreated() override {
    journal().push_back(engine().find("Later") ? "found Later" : "no Later");
  }
};

// The root points at its own child through the id "lid", which lets a test check that two uses of
// the template do not share that reference. The values 1 and 2 are what remains where no override
// applies.
constexpr const char* kCrateTemplate = R"({"object": {"name": "Crate",
    "components": [{"type": "TestLinker", "fields": {"value": 1, "target": {"ref": "lid"}}}],
    "children": [{"name": "Lid", "id": "lid",
                  "components": [{"type": "TestLinker", "fields": {"value": 2}}]}]}})";

class EngineSceneFiles : public ::testing::Test {
 protected:
  EngineSceneFiles() {
    // Scene files name component types by string, so the types have to be registered before the
    // first load.
    registerTestComponents();
    ComponentRegistry::add<FieldHolder>("TestFieldHolder");
    ComponentRegistry::add<Finder>("TestFinder");
    // The journal is shared by the tests and outlives the fixture; lines left by an earlier test
    // would break the exact comparisons.
    journal().clear();
    assets.writeFile("templates/crate.json", kCrateTemplate);
  }
  ~EngineSceneFiles() override { journal().clear(); }

  // Must be declared before the engine, whose initialiser reads assets.dir(). Members are
  // destroyed in reverse order, so the directory also outlasts the engine.
  TempAssets assets;
  Engine engine{assets.dir()};
};

TEST_F(EngineSceneFiles, EveryKindOfFieldValueLoads) {
  // House refers to Lamp and Garden, which come later in the text, so references can be resolved
  // only once the objects exist. Lamp is reached both by its id and by its path from the root.
  assets.writeScene("Full", R"({"objects": [
    {"name": "House", "id": "house", "tag": "Building", "layer": 3,
     "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2],
     "components": [{"type": "TestFieldHolder", "fields": {
        "count": 7, "speed": 2.5, "lit": true, "title": "Home",
        "offset": [1, 2, 3], "size": [4, 5], "colour": "#FF8000", "tint": [0.5, 0.25, 1],
        "turn": [0, 90, 0], "mood": "Angry", "moodByNumber": 2, "small": 200,
        "byId": {"ref": "lamp"}, "byPath": {"ref": "House/Kitchen/Lamp"},
        "linkerById": {"ref": "lamp", "component": "lampLinker"},
        "linkerOfObject": {"ref": "lamp"},
        "numbers": [1, 2, 3], "words": ["a", "b"],
        "targets": [{"ref": "house"}, null, {"ref": "Garden"}],
        "shelves": [{"label": "top", "sizes": [1, 2], "holder": {"ref": "Garden"}},
                    {"label": "bottom"}],
        "prefab": {"template": "templates/crate"}}}],
     "children": [{"name": "Kitchen", "active": false, "children": [
        {"name": "Lamp", "id": "lamp", "components": [
           {"type": "TestLinker", "id": "lampLinker", "fields": {"value": 3}},
           {"type": "TestRecorder", "enabled": false}]}]}]},
    {"name": "Garden"}]})");
  ASSERT_TRUE(engine.loadSceneNow("Full"));
  EXPECT_EQ(engine.activeScene().name, "Full");

  SceneObject* house = engine.find("House");
  SceneObject* garden = engine.find("Garden");
  // Lamp is below the switched-off Kitchen, so it takes the lookup that covers inactive objects.
  SceneObject* lamp = engine.findIncludingInactive("Lamp");
  ASSERT_TRUE(house && garden && lamp);
  EXPECT_EQ(house->tag(), "Building");
  EXPECT_EQ(house->layer(), 3);
  EXPECT_EQ(house->transform().position(), glm::vec3(1, 2, 3));
  // A turn of 90 degrees about y takes +Z to +X, so the x of the forward direction is 1 up to
  // rounding.
  EXPECT_NEAR(house->transform().forward().x, 1.0f, 1e-5f);
  EXPECT_EQ(house->transform().localScale(), glm::vec3(2, 2, 2));
  // The file sets "active": false on Kitchen alone; Lamp is inactive through it.
  EXPECT_FALSE(lamp->activeInHierarchy());
  EXPECT_EQ(lamp->parent()->name(), "Kitchen");
  EXPECT_FALSE(lamp->parent()->activeSelf());
  // The component's own flag is stored even though the object is inactive and gets no callbacks.
  EXPECT_FALSE(lamp->getComponent<Recorder>()->enabled());
  EXPECT_TRUE(journal().empty()) << "nothing under an inactive object is created";

  const FieldHolder& h = *house->getComponent<FieldHolder>();
  EXPECT_EQ(h.count, 7);
  EXPECT_FLOAT_EQ(h.speed, 2.5f);
  EXPECT_TRUE(h.lit);
  EXPECT_EQ(h.title, "Home");
  EXPECT_EQ(h.offset, glm::vec3(1, 2, 3));
  EXPECT_EQ(h.size, glm::vec2(4, 5));
  // "#FF8000" is read as pairs of hex digits over 255: FF gives 1, 80 gives 128/255 (about 0.502),
  // 00 gives 0. With no fourth pair alpha is 1.
  EXPECT_NEAR(h.colour.r, 1.0f, 1e-6f);
  EXPECT_NEAR(h.colour.g, 128.0f / 255.0f, 1e-6f);
  EXPECT_NEAR(h.colour.b, 0.0f, 1e-6f);
  EXPECT_NEAR(h.colour.a, 1.0f, 1e-6f);
  EXPECT_EQ(h.tint, glm::vec4(0.5f, 0.25f, 1.0f, 1.0f)) << "three numbers: opaque";
  // Three numbers for a rotation field are angles in degrees, as for an object's own "rotation":
  // +Z turned by 90 about y lands on +X.
  EXPECT_NEAR((h.turn * glm::vec3(0, 0, 1)).x, 1.0f, 1e-5f);
  EXPECT_EQ(h.mood, Mood::Angry);
  EXPECT_EQ(h.moodByNumber, Mood::Sleepy);
  EXPECT_EQ(h.small, 200);
  EXPECT_EQ(h.byId.get(), lamp);
  EXPECT_EQ(h.byPath.get(), lamp);
  EXPECT_EQ(h.linkerById.get(), lamp->getComponent<Linker>());
  EXPECT_EQ(h.linkerOfObject.get(), lamp->getComponent<Linker>());
  EXPECT_EQ(h.linkerById->value, 3);
  EXPECT_EQ(h.numbers, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(h.words, (std::vector<std::string>{"a", "b"}));
  // The null in the file keeps its place as an empty reference, so the list has three entries and
  // Garden stays at index 2.
  EXPECT_EQ(h.targets, (std::vector<ObjectRef>{house, nullptr, garden}));
  ASSERT_EQ(h.shelves.size(), 2u);
  EXPECT_EQ(h.shelves[0].label, "top");
  EXPECT_EQ(h.shelves[0].sizes, (std::vector<int>{1, 2}));
  EXPECT_EQ(h.shelves[0].holder.get(), garden);
  EXPECT_EQ(h.shelves[1].label, "bottom");
  // The second shelf gives only a label; keys that are left out keep the member's default.
  EXPECT_TRUE(h.shelves[1].sizes.empty());
  ASSERT_TRUE(h.prefab);
  EXPECT_TRUE(h.prefab->isTemplate());
  // Asking for the template again returns the very object the field points to, so the file is
  // loaded once and shared.
  EXPECT_EQ(h.prefab.get(), engine.loadTemplate("templates/crate")) << "the parked template";
}

TEST_F(EngineSceneFiles, TemplateUsesTakeOverridesExtraChildrenAndReferences) {
  // An override without a path applies to the root of the use; "Lid" names a child below it. Paths
  // from outside start with the name given to the use ("Crate A/Lid"), not with the template's
  // "Crate".
  assets.writeScene("Yard", R"({"objects": [
    {"template": "templates/crate", "name": "Crate A", "id": "crateA", "position": [5, 0, 0],
     "overrides": [{"type": "TestLinker", "fields": {"value": 10}},
                   {"path": "Lid", "type": "TestLinker",
                    "fields": {"value": 20, "target": {"ref": "crateB"}}}],
     "children": [{"name": "Sticker"}]},
    {"template": "templates/crate", "name": "Crate B", "id": "crateB"},
    {"name": "Pointer", "components": [{"type": "TestLinker", "fields": {
        "target": {"ref": "Crate A/Lid"}, "objects": [{"ref": "crateA"}],
        "peer": {"ref": "Crate B/Lid"}}}]}]})");
  ASSERT_TRUE(engine.loadSceneNow("Yard"));
  SceneObject* a = engine.find("Crate A");
  SceneObject* b = engine.find("Crate B");
  SceneObject* aLid = engine.find("Crate A/Lid");
  SceneObject* bLid = engine.find("Crate B/Lid");
  ASSERT_TRUE(a && b && aLid && bLid);
  // The extra child belongs to the use that lists it; the next check makes sure it was not added
  // to the shared template.
  EXPECT_NE(engine.find("Crate A/Sticker"), nullptr);
  EXPECT_EQ(engine.find("Crate B/Sticker"), nullptr);
  EXPECT_FALSE(a->isTemplate());
  EXPECT_EQ(a->transform().position(), glm::vec3(5, 0, 0));

  Linker* aL = a->getComponent<Linker>();
  Linker* aLidL = aLid->getComponent<Linker>();
  Linker* bL = b->getComponent<Linker>();
  Linker* bLidL = bLid->getComponent<Linker>();
  EXPECT_EQ(aL->value, 10) << "override on the root";
  EXPECT_EQ(aLidL->value, 20) << "override by child path";
  EXPECT_EQ(bL->value, 1) << "the other use keeps the template's values";
  EXPECT_EQ(bLidL->value, 2);
  EXPECT_EQ(aL->target.get(), aLid) << "a reference inside a template stays inside its use";
  // Both uses contain the id "lid", yet neither clashes with the other and each root finds its own
  // lid.
  EXPECT_EQ(bL->target.get(), bLid);
  EXPECT_EQ(aLidL->target.get(), b) << "an override's reference resolves in the scene";

  Linker* pointer = engine.find("Pointer")->getComponent<Linker>();
  EXPECT_EQ(pointer->target.get(), aLid);
  EXPECT_EQ(pointer->objects, (std::vector<ObjectRef>{a}));
  // peer is a component reference, so a path to an object gives the Linker on that object.
  EXPECT_EQ(pointer->peer.get(), bLidL);
}

TEST_F(EngineSceneFiles, LoadedObjectsStartWithTheirEnableFlagsAndFindEachOther) {
  assets.writeScene("Start", R"({"objects": [
    {"name": "Early", "components": [{"type": "TestFinder"},
                                     {"type": "TestRecorder", "enabled": false}]},
    {"name": "Later", "components": [{"type": "TestRecorder"}]}]})");
  ASSERT_TRUE(engine.loadSceneNow("Start"));
  // Early's Recorder starts disabled: it is created but never enabled. The created callbacks of
  // the whole scene come before the first enabled one only as far as this order shows:
  // Early.created, Later.created, Later.enabled.
  EXPECT_EQ(takeJournal(),
            (Lines{"found Later", "Early.created", "Later.created", "Later.enabled"}))
      << "the whole scene is placed before the first created callback";
  engine.frame(kFrame);
  // The first-frame callback runs just ahead of the first frame callback. Early's disabled
  // Recorder gets neither.
  EXPECT_EQ(takeJournal(), (Lines{"Later.firstFrame", "Later.frame"}));
}

// The name also serves as the scene's file name. Each string in mentions has to occur somewhere in
// the one error line.
struct BadFile {
  const char* name;
  const char* json;
  std::vector<std::string> mentions;  // besides the file path
};

// The one error line of a refused scene, checked for what it names.
void expectRefusedOnce(Engine& engine, CaptureSink& sink, const std::string& file,
                       const std::vector<std::string>& mentions, const char* what) {
  const Lines errors = errorLines(sink);
  // ASSERT leaves this helper, not the calling test, so the caller goes on with its own checks and
  // its next case.
  ASSERT_EQ(errors.size(), 1u) << what << ": " << ::testing::PrintToString(errors);
  const std::string& line = errors[0];
  EXPECT_NE(line.find(file), std::string::npos) << what << ": " << line;
  for (const std::string& m : mentions) {
    EXPECT_NE(line.find(m), std::string::npos) << what << ": expected \"" << m << "\" in: " << line;
  }
  EXPECT_EQ(line.find('\n'), std::string::npos) << what << ": one line";
  // The object is named once, not once per level of nesting.
  const size_t first = line.find("object '");
  // Some errors concern the whole file and name no object ("not valid JSON"), so the check applies
  // only where an object is named. The second search starts one further on, or it would find the
  // same place again.
  if (first != std::string::npos) {
    EXPECT_EQ(line.find("object '", first + 1), std::string::npos) << what << ": " << line;
  }
  // The caller has to load a scene named "Before" first; a refused load must leave it as the
  // active one.
  EXPECT_EQ(engine.activeScene().name, "Before") << what;
}

TEST_F(EngineSceneFiles, BadFilesGiveOneClearErrorAndLeaveNothingBehind) {
  // The fault is in a child of the template. The error must name the template's file and also the
  // place in the scene, 'Use/Inner', where the root goes by the name of its use and not by "Bad".
  assets.writeFile("templates/bad.json", R"({"object": {"name": "Bad", "children": [
      {"name": "Inner", "components": [{"type": "TestLinker", "fields": {"value": "x"}}]}]}})");
  // Several faults sit below the root or inside a list, to check that the error gives the full
  // path ('Box/Deep') or the entry ("[0]") and not just the outermost object.
  const BadFile cases[] = {
      {"NotJson", R"({"objects": [ {"name": )", {"not valid JSON"}},
      {"NoObjects", R"({"things": []})", {"\"objects\" array"}},
      {"UnknownType",
       R"({"objects": [{"name": "Box", "children": [
           {"name": "Lid", "components": [{"type": "Nope"}]}]}]})",
       {"object 'Box/Lid'", "component 'Nope'", "unknown component type"}},
      {"UnknownField",
       R"({"objects": [{"name": "Box", "components": [
           {"type": "TestFieldHolder", "fields": {"cuont": 1}}]}]})",
       {"object 'Box'", "component 'TestFieldHolder'", "field 'cuont'", "no such field"}},
      {"WrongType",
       R"({"objects": [{"name": "Box", "children": [{"name": "Deep", "components": [
           {"type": "TestFieldHolder", "fields": {"count": "seven"}}]}]}]})",
       {"object 'Box/Deep'", "field 'count'", "expected an integer, found a string"}},
      {"WrongTypeInARecord",
       R"({"objects": [{"name": "Box", "components": [
           {"type": "TestFieldHolder", "fields": {"shelves": [{"label": 5}]}}]}]})",
       {"object 'Box'", "field 'shelves'", "[0]", "field 'label'", "expected a string"}},
      {"OutOfRange",
       R"({"objects": [{"name": "Box", "components": [
           {"type": "TestFieldHolder", "fields": {"small": 300}}]}]})",
       {"field 'small'", "out of range"}},
      {"Dangling",
       R"({"objects": [{"name": "Box", "components": [
           {"type": "TestFieldHolder", "fields": {"byId": {"ref": "ghost"}}}]}]})",
       {"object 'Box'", "field 'byId'", "\"ghost\""}},
      {"DanglingComponent",
       R"({"objects": [{"name": "Box", "id": "box", "components": [
           {"type": "TestFieldHolder",
            "fields": {"linkerById": {"ref": "box", "component": "nope"}}}]}]})",
       {"object 'Box'", "field 'linkerById'", "\"nope\""}},
      {"DuplicateId",
       R"({"objects": [{"name": "First", "id": "a"}, {"name": "Second", "id": "a"}]})",
       {"object 'Second'", "id \"a\" is used twice"}},
      {"BadPosition",
       R"({"objects": [{"name": "Box", "position": [1, 2]}]})",
       {"object 'Box'", "'position'"}},
      {"MissingTemplateUse",
       R"({"objects": [{"name": "Yard", "children": [
           {"template": "templates/missing", "name": "Ghost"}]}]})",
       {"object 'Yard/Ghost'", "templates/missing.json", "cannot be opened"}},
      {"MissingTemplateField",
       R"({"objects": [{"name": "Box", "components": [
           {"type": "TestFieldHolder", "fields": {"prefab": {"template": "templates/missing"}}}]}]})",
       {"object 'Box'", "field 'prefab'", "templates/missing.json", "cannot be opened"}},
      {"BadFieldInATemplate",
       R"({"objects": [{"template": "templates/bad", "name": "Use"}]})",
       {"templates/bad.json", "object 'Use/Inner'", "field 'value'", "expected an integer"}},
  };

  assets.writeScene("Before", R"({"objects": [{"name": "Keeper",
      "components": [{"type": "TestRecorder"}]}]})");
  ASSERT_TRUE(engine.loadSceneNow("Before"));
  // Lets the first-frame callback pass, so that Keeper has settled before the objects are counted.
  engine.frame(kFrame);
  // Counted once, ahead of the loop. An object left behind by one case would therefore fail that
  // case and the ones after it.
  const size_t objects = engine.objectCount();
  for (const BadFile& c : cases) {
    assets.writeScene(c.name, c.json);
    // Drops the lines so far; what is in the journal after the load was caused by the load.
    // Keeper's Recorder would show up there if the old scene were torn down.
    takeJournal();
    // Made anew for each case, so that "exactly one error" counts this load alone.
    ScopedLogCapture log;
    EXPECT_FALSE(engine.loadSceneNow(c.name)) << c.name;
    expectRefusedOnce(engine, log.sink(), assets.path("scenes/" + std::string(c.name) + ".json"),
                      c.mentions, c.name);
    EXPECT_EQ(engine.objectCount(), objects) << c.name << ": nothing half-built is left";
    EXPECT_NE(engine.find("Keeper"), nullptr) << c.name;
    EXPECT_TRUE(takeJournal().empty()) << c.name << ": no callbacks for a refused scene";
  }
}

TEST_F(EngineSceneFiles, BadTextNamesItsLabel) {
  ASSERT_TRUE(engine.loadSceneFromText("Before", R"({"objects": [{"name": "Keeper"}]})"));
  const size_t objects = engine.objectCount();
  ScopedLogCapture log;
  // Text has no file path, so the label given with it takes the path's place in the error line.
  EXPECT_FALSE(engine.loadSceneFromText("Typed In", R"({"objects": [{"name": 3}]})"));
  expectRefusedOnce(engine, log.sink(), "Typed In", {"\"name\""}, "text");
  EXPECT_EQ(engine.objectCount(), objects);
}

TEST_F(EngineSceneFiles, ABadTemplateIsRefusedWithOneErrorAndNotCached) {
  assets.writeFile("templates/broken.json", R"({"object": {"name": "B", "components": [
      {"type": "TestLinker", "fields": {"value": true}}]}})");
  // Taken before any template is loaded, so a half-built object of the broken one would raise the
  // count.
  const size_t objects = engine.objectCount();
  ScopedLogCapture log;
  // A template with a wrong value and one with no file both give nullptr; the log tells them
  // apart. One error per call is expected, in the order of the calls.
  EXPECT_EQ(engine.loadTemplate("templates/broken"), nullptr);
  EXPECT_EQ(engine.loadTemplate("templates/none"), nullptr);
  const Lines errors = errorLines(log.sink());
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_NE(errors[0].find("templates/broken.json"), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find("field 'value'"), std::string::npos) << errors[0];
  EXPECT_NE(errors[1].find("templates/none.json"), std::string::npos) << errors[1];
  EXPECT_EQ(engine.objectCount(), objects);
}

}  // namespace
}  // namespace rh::engine_test
