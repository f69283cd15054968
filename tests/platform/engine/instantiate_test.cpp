// Deep copies: the subtree, its components and fields, and where references end up.

#include <gtest/gtest.h>

#include "engine_test_support.h"
#include "platform/math/mathx.h"

namespace rh::engine_test {
namespace {

// Checks what a deep copy of an object tree holds and where its references lead. The fixture
// builds a chain of three objects with one more beside it, and wires their Linkers with references
// that point both into the chain and out of it. The tests copy a tree, reach the copies through
// child positions and compare them with the originals. Callback order is read from a shared
// journal that takeJournal returns and empties, so lines from the setup are drained before the
// call under test. The last test copies templates loaded from files.
class EngineInstantiate : public EngineTest {
 protected:
  // Root(Linker) / Child(Linker) / Grandchild, and Outside(Linker) beside them.
  EngineInstantiate()
      : root(engine.createObject("Root")),
        child(engine.createObject("Child", &root)),
        grandchild(engine.createObject("Grandchild", &child)),
        outside(engine.createObject("Outside")),
        rootL(root.addComponent<Linker>()),
        childL(child.addComponent<Linker>()),
        outL(outside.addComponent<Linker>()) {
    rootL->value = 5;
    rootL->label = "root";
    rootL->target = grandchild;
    rootL->peer = childL;
    // The lists mix targets inside and outside the copied tree with the root itself, so each entry
    // is decided separately: {child, outside, root} must become {copyChild, outside, copy}.
    rootL->objects = {child, outside, root};
    rootL->peers = {rootL, outL, childL};
    rootL->link = {child, childL, 3};
    rootL->links = {{outside, outL, 1}, {grandchild, rootL, 2}};
    // Differs from the 0 expected in the copy, so a field copied by mistake would show.
    rootL->unlisted = 9;
    childL->target = outside;
    // Together with rootL->peer this closes a loop, so references have to be redirected both down
    // and up the tree.
    childL->peer = rootL;
  }
  SceneObject& root;
  SceneObject& child;
  SceneObject& grandchild;
  SceneObject& outside;
  Linker* rootL;
  Linker* childL;
  Linker* outL;
};

TEST_F(EngineInstantiate, ReferencesInsideTheSubtreePointToTheCopiesAndOutsideOnesStay) {
  SceneObject& copy = engine.instantiate(root);
  ASSERT_NE(&copy, &root);
  ASSERT_EQ(copy.transform().childCount(), 1u);
  SceneObject& copyChild = copy.transform().child(0).object();
  ASSERT_EQ(copyChild.transform().childCount(), 1u);
  SceneObject& copyGrand = copyChild.transform().child(0).object();
  EXPECT_EQ(copy.name(), "Root");
  EXPECT_EQ(copyChild.name(), "Child");
  EXPECT_EQ(copyGrand.name(), "Grandchild");
  EXPECT_NE(&copyChild, &child);
  EXPECT_NE(&copyGrand, &grandchild);

  Linker* cRoot = copy.getComponent<Linker>();
  Linker* cChild = copyChild.getComponent<Linker>();
  ASSERT_NE(cRoot, nullptr);
  ASSERT_NE(cChild, nullptr);
  ASSERT_NE(cRoot, rootL);

  EXPECT_EQ(cRoot->value, 5);
  EXPECT_EQ(cRoot->label, "root");
  EXPECT_EQ(cRoot->unlisted, 0) << "only described fields are copied";
  EXPECT_EQ(cRoot->target.get(), &copyGrand);
  EXPECT_EQ(cRoot->peer.get(), cChild);
  EXPECT_EQ(cRoot->objects, (std::vector<ObjectRef>{copyChild, outside, copy}));
  EXPECT_EQ(cRoot->peers, (std::vector<Ref<Linker>>{cRoot, outL, cChild}));
  EXPECT_EQ(cRoot->link.object.get(), &copyChild);
  EXPECT_EQ(cRoot->link.linker.get(), cChild);
  EXPECT_EQ(cRoot->link.weight, 3);
  ASSERT_EQ(cRoot->links.size(), 2u);
  EXPECT_EQ(cRoot->links[0].object.get(), &outside);
  EXPECT_EQ(cRoot->links[0].linker.get(), outL);
  EXPECT_EQ(cRoot->links[0].weight, 1);
  EXPECT_EQ(cRoot->links[1].object.get(), &copyGrand);
  EXPECT_EQ(cRoot->links[1].linker.get(), cRoot);
  EXPECT_EQ(cChild->target.get(), &outside);
  EXPECT_EQ(cChild->peer.get(), cRoot);

  // The original is untouched.
  EXPECT_EQ(rootL->target.get(), &grandchild);
  EXPECT_EQ(rootL->peer.get(), childL);
  EXPECT_EQ(rootL->links[1].linker.get(), rootL);
}

// The copy is changed first and the original checked, then the original is destroyed and the copy
// checked. If the two shared their lists, clearing objects or editing links[0] would show up in
// the original.
TEST_F(EngineInstantiate, TheCopyIsIndependentOfTheOriginal) {
  SceneObject& copy = engine.instantiate(root);
  Linker* cRoot = copy.getComponent<Linker>();
  cRoot->value = 99;
  cRoot->objects.clear();
  cRoot->links[0].weight = 7;
  copy.transform().setPosition({4, 0, 0});
  EXPECT_EQ(rootL->value, 5);
  EXPECT_EQ(rootL->objects.size(), 3u);
  EXPECT_EQ(rootL->links[0].weight, 1);
  EXPECT_EQ(root.transform().position(), glm::vec3(0, 0, 0));

  ObjectRef copyRef = copy;
  Ref<Linker> copyLinker = cRoot;
  Ref<Linker> originalLinker = rootL;
  // The call only asks; the frame carries it out. After that root, child, grandchild and their
  // Linkers are gone, and only the references taken above may still be tested.
  engine.destroy(root);
  engine.frame(kFrame);
  EXPECT_TRUE(copyRef);
  EXPECT_TRUE(copyLinker);
  EXPECT_EQ(copyLinker->links[0].linker.get(), outL) << "outside references still good";
  EXPECT_FALSE(originalLinker);
}

TEST_F(EngineInstantiate, CopiesPropertiesTransformsAndEnableFlagsAndRunsCallbacksAtOnce) {
  root.setTag("Crate");
  root.setLayer(7);
  root.transform().setPosition({1, 2, 3});
  root.transform().setEulerAngles({0, 90, 0});
  child.transform().setLocalPosition({0, 0, 2});
  child.transform().setLocalScale({3, 3, 3});
  root.addComponent<Recorder>();
  child.addComponent<Recorder>()->setEnabled(false);
  // Switched off before its Recorder is added, so that Recorder has not been created yet, and its
  // copy must stay silent too.
  grandchild.setActive(false);
  grandchild.addComponent<Recorder>();
  // Uses up the original's first frame. Original and copy both write the name Root, so only this
  // makes the later firstFrame line surely the copy's.
  engine.frame(kFrame);
  takeJournal();

  SceneObject& copy = engine.instantiate(root);
  EXPECT_EQ(takeJournal(), (Lines{"Root.created", "Root.enabled", "Child.created"}))
      << "disabled and inactive stay so in the copy";
  SceneObject& copyChild = copy.transform().child(0).object();
  SceneObject& copyGrand = copyChild.transform().child(0).object();
  EXPECT_EQ(copy.tag(), "Crate");
  EXPECT_EQ(copy.layer(), 7);
  EXPECT_EQ(copy.transform().position(), root.transform().position());
  EXPECT_EQ(copyChild.transform().localPosition(), glm::vec3(0, 0, 2));
  EXPECT_EQ(copyChild.transform().localScale(), glm::vec3(3, 3, 3));
  EXPECT_NEAR(glm::length(copyChild.transform().position() - child.transform().position()), 0.0f,
              1e-5f);
  EXPECT_FALSE(copyChild.getComponent<Recorder>()->enabled());
  EXPECT_FALSE(copyGrand.activeSelf());
  EXPECT_TRUE(copy.activeInHierarchy());

  engine.frame(kFrame);
  EXPECT_EQ(takeJournal(), (Lines{"Root.firstFrame", "Root.frame", "Root.frame"}))
      << "the copy's first frame, then the original's frame and the copy's";
}

// The place and rotation are world values even under a parent. With Holder at (0, 5, 0), a local
// reading would end at y = 7 and not at 2.
TEST_F(EngineInstantiate, AtAPlaceAndUnderAParent) {
  SceneObject& holder = engine.createObject("Holder");
  holder.transform().setPosition({0, 5, 0});
  SceneObject& copy = engine.instantiate(child, {1, 2, 3}, eulerDegreesToQuat({0, 90, 0}), &holder);
  EXPECT_EQ(copy.parent(), &holder);
  const glm::vec3 p = copy.transform().position();
  EXPECT_NEAR(p.x, 1, 1e-5f);
  EXPECT_NEAR(p.y, 2, 1e-5f);
  EXPECT_NEAR(p.z, 3, 1e-5f);
  EXPECT_NEAR(copy.transform().forward().x, 1, 1e-5f);
  EXPECT_EQ(holder.transform().childCount(), 1u);
  EXPECT_EQ(child.parent(), &root) << "the original stays where it was";
}

// Looks for a component of its children while being created.
class ChildSeeker : public Component {
 public:
  // Runs inside addComponent on a live object and inside instantiate for a copy, so the line tells
  // whether the children were there at that very moment.
  void onCreated() override {
    journal().push_back(object().getComponentInChildren<Linker>() ? "found" : "missing");
  }
};

TEST_F(EngineInstantiate, ACopysCreatedCallbacksSeeTheWholeCopy) {
  SceneObject& holder = engine.createObject("Holder");
  engine.createObject("Part", &holder).addComponent<Linker>();
  holder.addComponent<ChildSeeker>();
  // Adding ChildSeeker to the live Holder has already written a line for the original; draining it
  // leaves only the copy's line for the check below.
  takeJournal();
  engine.instantiate(holder);
  EXPECT_EQ(takeJournal(), (Lines{"found"})) << "the copy's children are live before any created";
}

// The "ref" in the file names the "id" of the Bulb object. In the copy it must lead to the copy's
// own Bulb and not to the template's. The journal is cleared by hand because this test does not
// use the fixture.
TEST(EngineInstantiateTemplates, CopiesOfAParkedTemplateAreLiveAndReferToTheirOwnParts) {
  registerTestComponents();
  journal().clear();
  TempAssets assets;
  assets.writeFile("templates/lamp.json", R"({"object": {"name": "Lamp",
      "components": [{"type": "TestRecorder"},
                     {"type": "TestLinker", "fields": {"target": {"ref": "bulb"}, "value": 4}}],
      "children": [{"name": "Bulb", "id": "bulb", "components": [{"type": "TestRecorder"}]}]}})");
  assets.writeFile("templates/sleeper.json",
                   R"({"object": {"name": "Sleeper", "active": false,
                  "components": [{"type": "TestRecorder"}]}})");
  Engine engine(assets.dir());
  SceneObject* lamp = engine.loadTemplate("templates/lamp");
  ASSERT_NE(lamp, nullptr);
  EXPECT_EQ(engine.loadTemplate("templates/lamp"), lamp) << "loaded once";
  EXPECT_TRUE(lamp->isTemplate());
  EXPECT_FALSE(lamp->activeInHierarchy());
  EXPECT_TRUE(takeJournal().empty()) << "a parked template runs no callbacks";

  SceneObject& copy = engine.instantiate(*lamp);
  EXPECT_FALSE(copy.isTemplate());
  EXPECT_TRUE(copy.activeInHierarchy());
  EXPECT_EQ(takeJournal(), (Lines{"Lamp.created", "Lamp.enabled", "Bulb.created", "Bulb.enabled"}));
  // Template and copy share the name Lamp, so this also shows that find passes over the template.
  EXPECT_EQ(engine.find("Lamp"), &copy);
  Linker* linker = copy.getComponent<Linker>();
  EXPECT_EQ(linker->value, 4);
  EXPECT_EQ(linker->target.get(), &copy.transform().child(0).object());
  engine.runFrames(2, kFrame);
  EXPECT_TRUE(lamp->getComponent<Recorder>()->frames == 0) << "the template itself never runs";

  SceneObject* sleeper = engine.loadTemplate("templates/sleeper");
  ASSERT_NE(sleeper, nullptr);
  takeJournal();
  SceneObject& sleeperCopy = engine.instantiate(*sleeper);
  EXPECT_FALSE(sleeperCopy.activeInHierarchy());
  EXPECT_TRUE(takeJournal().empty());
  // The copy of an inactive template starts inactive, and its created callback waits for this
  // first switch on.
  sleeperCopy.setActive(true);
  EXPECT_EQ(takeJournal(), (Lines{"Sleeper.created", "Sleeper.enabled"}));
}

}  // namespace
}  // namespace rh::engine_test
