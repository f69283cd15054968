// Transforms through the hierarchy, and finding objects and components.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "engine_test_support.h"

namespace rh::engine_test {
namespace {

// Checks how placement flows down a tree of objects, and how the engine looks up objects and
// components. The placement tests hang objects under one moved, turned and scaled parent and
// compare the results, within a small tolerance, with values worked out by hand. The lookup tests
// use a small named and tagged tree, switch parts of it off or destroy them, and check which
// searches still find them. The last test loads a template from files to show that world-wide
// searches pass over it.
void expectNear(const glm::vec3& actual, const glm::vec3& expected, const char* what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
  EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

// Move, turn and scale are all present, so applying them in the wrong order gives a different
// answer. The local point (0, 0, 1) is scaled to (0, 0, 2), turned to (2, 0, 0) and moved to (12,
// 0, 0).
class EngineHierarchy : public EngineTest {
 protected:
  // A parent at (10, 0, 0), turned 90 degrees to the right, scaled 2.
  EngineHierarchy() : parent(engine.createObject("Parent")) {
    parent.transform().setPosition({10, 0, 0});
    parent.transform().setEulerAngles({0, 90, 0});
    parent.transform().setLocalScale({2, 2, 2});
  }
  SceneObject& parent;
};

// The child's yaw of 30 adds to the parent's 90. The grandchild's offset (0, 1, 0) lies on the yaw
// axis, so the turns leave it alone and only the scale acts: 2 above the child at (12, 0, 0) is
// (12, 2, 0).
TEST_F(EngineHierarchy, WorldPlacementGoesThroughTheParents) {
  SceneObject& child = engine.createObject("Child", &parent);
  child.transform().setLocalPosition({0, 0, 1});
  child.transform().setLocalEulerAngles({0, 30, 0});
  SceneObject& grandchild = engine.createObject("Grandchild", &child);
  grandchild.transform().setLocalPosition({0, 1, 0});

  expectNear(child.transform().position(), {12, 0, 0}, "scaled, then turned, then moved");
  expectNear(child.transform().eulerAngles(), {0, 120, 0}, "rotations add up");
  expectNear(grandchild.transform().position(), {12, 2, 0}, "grandchild");
  expectNear(grandchild.transform().lossyScale(), {2, 2, 2}, "scale");

  // Moving the parent moves the cached world placement of the whole subtree.
  parent.transform().setPosition({0, 0, 0});
  expectNear(grandchild.transform().position(), {2, 2, 0}, "after the parent moved");

  // Setting a world position under a parent lands exactly there.
  grandchild.transform().setPosition({5, 6, 7});
  expectNear(grandchild.transform().position(), {5, 6, 7}, "world position set");
}

// A watcher skips its whole sync when its counter stood still, so every change it must see has
// to move the counter: a change of the transform itself or of any parent above it, and a
// change made before the watch began. Changes while the transform is still unsynced need not.
TEST_F(EngineHierarchy, WatchedTransformsCountEachChangeTheWatcherHasNotSynced) {
  SceneObject& child = engine.createObject("Child", &parent);
  Transform& watched = child.transform();
  uint64_t counter = 0;
  watched.addChangeWatcher(counter);
  EXPECT_EQ(counter, 1u) << "a new transform starts changed: the first sync must visit it";
  // Stands for the watcher's sync: it marks the current placement as seen, and only after it can
  // the next change count.
  watched.clearChanged();

  // The counted field is a running total and not the rise of one step, so the steps depend on
  // their order and on the 1 counted above.
  struct Step {
    const char* what;
    std::function<void()> change;
    uint64_t counted;  // the counter after the change
  };
  const std::vector<Step> steps = {
      {"own move",
       [&] {
         watched.setLocalPosition({1, 2, 3});
       },
       2},
      {"a second move before the sync",
       [&] {
         watched.setLocalRotation({0, 0, 1, 0});
       },
       2},
      {"synced, then the parent moves",
       [&] {
         watched.clearChanged();
         // The child's local values stay as they are and the watch sits on the child alone, so
         // this count shows that a parent's change is passed down.
         parent.transform().setPosition({4, 0, 0});
       },
       3},
      {"synced, then the parent rescales",
       [&] {
         watched.clearChanged();
         parent.transform().setLocalScale({1, 1, 1});
       },
       4},
      {"synced, nothing moves", [&] { watched.clearChanged(); }, 4},
  };
  for (const Step& s : steps) {
    s.change();
    EXPECT_EQ(counter, s.counted) << s.what;
  }

  // Two watchers of one transform (two colliders on an object): the watch lasts until both go.
  watched.clearChanged();
  watched.addChangeWatcher(counter);
  watched.removeChangeWatcher();
  watched.setLocalPosition({0, 0, 0});
  EXPECT_EQ(counter, 5u) << "one watcher left";
  watched.clearChanged();
  watched.removeChangeWatcher();
  watched.setLocalPosition({1, 1, 1});
  EXPECT_EQ(counter, 5u) << "no watcher left";

  // Moved while unwatched: a new watch counts the pending change at once.
  watched.addChangeWatcher(counter);
  EXPECT_EQ(counter, 6u);
  // The counter is a local variable, while the transform belongs to the fixture's engine and
  // outlives the test body, so the watch has to end first.
  watched.removeChangeWatcher();
}

// With true, the local values are solved from the world ones: (1, 2, 3) less (10, 0, 0) is (-9, 2,
// 3), turned back (-3, 2, -9), halved (-1.5, 1, -4.5). With false, the local values stay and the
// world ones follow: (1, 2, 3) doubles to (2, 4, 6), turns to (6, 4, -2) and moves to (16, 4, -2).
TEST_F(EngineHierarchy, SetParentKeepsTheWorldPlacementOrTheLocalOne) {
  SceneObject& kept = engine.createObject("Kept");
  kept.transform().setPosition({1, 2, 3});
  kept.transform().setEulerAngles({0, 45, 0});
  kept.transform().setParent(&parent.transform(), true);
  expectNear(kept.transform().position(), {1, 2, 3}, "world position kept");
  expectNear(kept.transform().eulerAngles(), {0, 45, 0}, "world rotation kept");
  expectNear(kept.transform().lossyScale(), {1, 1, 1}, "world scale kept");
  expectNear(kept.transform().localPosition(), {-1.5f, 1, -4.5f}, "local position");
  EXPECT_EQ(kept.parent(), &parent);
  EXPECT_EQ(parent.transform().childCount(), 1u);

  SceneObject& moved = engine.createObject("Moved");
  moved.transform().setLocalPosition({1, 2, 3});
  moved.transform().setParent(&parent.transform(), false);
  expectNear(moved.transform().localPosition(), {1, 2, 3}, "local kept");
  expectNear(moved.transform().position(), {16, 4, -2}, "so the world placement changes");

  // Back to the root, keeping the world placement.
  moved.transform().setParent(nullptr, true);
  expectNear(moved.transform().position(), {16, 4, -2}, "back at the root");
  EXPECT_EQ(moved.parent(), nullptr);
  EXPECT_EQ(parent.transform().childCount(), 1u);
}

// The parent is asked to hang below its own child. Both links are checked, because a half-done
// move would leave a loop that a walk up the parents never leaves.
TEST_F(EngineHierarchy, SetParentRefusesCycles) {
  SceneObject& child = engine.createObject("Child", &parent);
  parent.transform().setParent(&child.transform());
  EXPECT_EQ(parent.parent(), nullptr);
  EXPECT_EQ(child.parent(), &parent);
}

// Turns of 90 degrees land the three directions on world axes, which shows the sign of each turn.
// One object serves all cases, so setEulerAngles must replace the earlier rotation and not add to
// it.
TEST_F(EngineHierarchy, EulerAnglesGiveForwardRightAndUp) {
  struct Case {
    glm::vec3 euler, forward, right, up;
  };
  const Case cases[] = {
      {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
      {{0, 90, 0}, {1, 0, 0}, {0, 0, -1}, {0, 1, 0}},  // yaw turns to the right
      {{90, 0, 0}, {0, -1, 0}, {1, 0, 0}, {0, 0, 1}},  // pitch turns forward down
      {{0, 0, 90}, {0, 0, 1}, {0, 1, 0}, {-1, 0, 0}},  // roll turns right up
  };
  SceneObject& o = engine.createObject("O");
  for (const Case& c : cases) {
    o.transform().setEulerAngles(c.euler);
    expectNear(o.transform().forward(), c.forward, "forward");
    expectNear(o.transform().right(), c.right, "right");
    expectNear(o.transform().up(), c.up, "up");
  }
  o.transform().setEulerAngles({0, -90, 0});
  expectNear(o.transform().eulerAngles(), {0, 270, 0}, "angles read back in [0, 360)");
  o.transform().setLocalEulerAngles({30, 45, 10});
  expectNear(o.transform().localEulerAngles(), {30, 45, 10}, "round trip");
}

TEST_F(EngineHierarchy, TranslateInSelfOrWorldSpace) {
  SceneObject& o = engine.createObject("O");
  o.transform().setEulerAngles({0, 90, 0});
  o.transform().translate({0, 0, 1}, Space::Self);
  expectNear(o.transform().position(), {1, 0, 0}, "self: along its own forward");
  o.transform().translate({0, 0, 1}, Space::World);
  expectNear(o.transform().position(), {1, 0, 1}, "world: along world forward");

  // Under a turned, scaled parent the offsets are still world-sized.
  SceneObject& child = engine.createObject("Child", &parent);
  // The child starts at its parent's origin, (10, 0, 0). Moving 1 along world z changes its local
  // position by (-0.5, 0, 0): the offset turned back by 90 degrees and halved. Added straight to
  // the local position, it would move the child 2 along world x.
  child.transform().translate({0, 0, 1}, Space::World);
  expectNear(child.transform().position(), {10, 0, 1}, "world offset under a parent");
  child.transform().translate({0, 0, 1}, Space::Self);
  expectNear(child.transform().position(), {11, 0, 1}, "self offset under a parent");
}

// The objects start pitched by 90, because the two spaces agree for an unturned object. Looking
// down, an object's own up is world z, so a self yaw swings forward to world x. A world yaw turns
// about the vertical, where forward already lies, so forward stays and right moves.
TEST_F(EngineHierarchy, RotateInSelfOrWorldSpace) {
  SceneObject& self = engine.createObject("Self");
  self.transform().setEulerAngles({90, 0, 0});  // looking down
  self.transform().rotate(glm::vec3(0, 90, 0), Space::Self);
  expectNear(self.transform().forward(), {1, 0, 0}, "self: yaw about its own up");

  SceneObject& world = engine.createObject("World");
  world.transform().setEulerAngles({90, 0, 0});
  world.transform().rotate(glm::vec3(0, 90, 0), Space::World);
  expectNear(world.transform().forward(), {0, -1, 0}, "world: still looking down");
  expectNear(world.transform().right(), {0, 0, -1}, "world: turned about world up");

  SceneObject& axis = engine.createObject("Axis");
  axis.transform().setEulerAngles({90, 0, 0});
  axis.transform().rotate({0, 1, 0}, 90.0f, Space::World);
  expectNear(axis.transform().right(), {0, 0, -1}, "axis and angle");

  SceneObject& looker = engine.createObject("Looker");
  looker.transform().setPosition({1, 1, 1});
  looker.transform().lookAt({1, 1, -4});
  expectNear(looker.transform().forward(), {0, 0, -1}, "lookAt");
}

class EngineFinding : public EngineTest {
 protected:
  // House / Kitchen / Lamp, and a second root Garden.
  EngineFinding()
      : house(engine.createObject("House")),
        kitchen(engine.createObject("Kitchen", &house)),
        lamp(engine.createObject("Lamp", &kitchen)),
        garden(engine.createObject("Garden")) {
    lamp.setTag("Light");
    garden.setTag("Light");
  }
  // Members are initialised in the order they are declared, and each child needs its parent's
  // reference, so House must stay above Kitchen and Kitchen above Lamp.
  SceneObject& house;
  SceneObject& kitchen;
  SceneObject& lamp;
  SceneObject& garden;
};

TEST_F(EngineFinding, ByNameOrPathFromARoot) {
  EXPECT_EQ(engine.find("Lamp"), &lamp);
  EXPECT_EQ(engine.find("House/Kitchen/Lamp"), &lamp);
  EXPECT_EQ(engine.find("House/Kitchen"), &kitchen);
  EXPECT_EQ(engine.find("Kitchen/Lamp"), nullptr) << "a path starts at a root";
  EXPECT_EQ(engine.find("House/Lamp"), nullptr);
  EXPECT_EQ(engine.find("Attic"), nullptr);

  kitchen.setActive(false);
  EXPECT_EQ(engine.find("Lamp"), nullptr) << "inactive objects are not found";
  EXPECT_EQ(engine.find("House/Kitchen/Lamp"), nullptr);
  EXPECT_EQ(engine.findIncludingInactive("Lamp"), &lamp);

  engine.destroy(garden);
  // No frame has run since the destroy, so Garden has not been taken down yet; the request alone
  // hides it.
  EXPECT_EQ(engine.find("Garden"), nullptr) << "an object being destroyed is not found";
}

TEST_F(EngineFinding, ByTag) {
  EXPECT_TRUE(lamp.compareTag("Light"));
  SceneObject* first = engine.findWithTag("Light");
  EXPECT_TRUE(first == &lamp || first == &garden);
  std::vector<SceneObject*> all;
  engine.findAllWithTag("Light", all);
  EXPECT_EQ(all.size(), 2u);
  kitchen.setActive(false);
  EXPECT_EQ(engine.findWithTag("Light"), &garden);
  all.clear();
  engine.findAllWithTag("Light", all);
  EXPECT_EQ(all, (std::vector<SceneObject*>{&garden}));
  EXPECT_EQ(engine.findWithTag("Nothing"), nullptr);
}

TEST_F(EngineFinding, RootObjectsListsEveryRootOfTheWorld) {
  kitchen.setActive(false);
  std::vector<SceneObject*> roots;
  engine.rootObjects(roots);
  EXPECT_EQ(roots.size(), 2u);
  EXPECT_NE(std::find(roots.begin(), roots.end(), &house), roots.end());
  EXPECT_NE(std::find(roots.begin(), roots.end(), &garden), roots.end());
}

// A search for Recorder also finds a StepRecorder, as the parent search from Lamp shows. From
// House, Kitchen's Recorder is met first because Kitchen lies above Lamp. Shed is off, so even a
// search that starts at Shed skips its component unless inactive ones are asked for.
TEST_F(EngineFinding, ComponentsInChildrenAndParents) {
  Recorder* inKitchen = kitchen.addComponent<Recorder>();
  StepRecorder* inLamp = lamp.addComponent<StepRecorder>();
  SceneObject& shed = engine.createObject("Shed", &house);
  StepRecorder* inShed = shed.addComponent<StepRecorder>();
  shed.setActive(false);

  EXPECT_EQ(house.getComponentInChildren<Recorder>(), inKitchen) << "depth first, self first";
  EXPECT_EQ(house.getComponentInChildren<StepRecorder>(), inLamp);
  std::vector<StepRecorder*> steps;
  house.getComponentsInChildren(steps);
  EXPECT_EQ(steps, (std::vector<StepRecorder*>{inLamp}));
  steps.clear();
  house.getComponentsInChildren(steps, true);
  // Kitchen was created before Shed and is searched to the bottom first, so Lamp's component comes
  // ahead of Shed's although it lies deeper.
  EXPECT_EQ(steps, (std::vector<StepRecorder*>{inLamp, inShed}));
  EXPECT_EQ(shed.getComponentInChildren<StepRecorder>(), nullptr);
  EXPECT_EQ(shed.getComponentInChildren<StepRecorder>(true), inShed);

  EXPECT_EQ(lamp.getComponentInParent<Recorder>(), inLamp) << "self first";
  EXPECT_EQ(lamp.getComponentInParent<StepRecorder>(), inLamp);
  SceneObject& bulb = engine.createObject("Bulb", &lamp);
  EXPECT_EQ(bulb.getComponentInParent<StepRecorder>(), inLamp);
  EXPECT_EQ(garden.getComponentInParent<Recorder>(), nullptr);
}

// Builds its own engine on a temporary asset folder. The JSON names component types by string, so
// they are registered before the load, and assets is declared before engine so that it outlives
// it.
TEST(EngineFindingInFiles, FindComponentSkipsInactiveUnlessAskedAndNeverTemplates) {
  registerTestComponents();
  TempAssets assets;
  assets.writeFile("templates/lamp.json", R"({"object": {"name": "TemplateLamp",
      "components": [{"type": "TestRecorder"}],
      "children": [{"name": "Bulb", "components": [{"type": "TestStepRecorder"}]}]}})");
  Engine engine(assets.dir());
  SceneObject* tmpl = engine.loadTemplate("templates/lamp");
  ASSERT_NE(tmpl, nullptr);
  // No other Recorder exists yet, so a null result here means that the template's own one was
  // passed over.
  EXPECT_EQ(engine.findComponent<Recorder>(), nullptr) << "templates are never found";
  EXPECT_EQ(engine.findComponent<Recorder>(true), nullptr);
  EXPECT_EQ(engine.find("TemplateLamp"), nullptr);
  EXPECT_EQ(engine.findIncludingInactive("Bulb"), nullptr);

  Recorder* active = engine.createObject("A").addComponent<Recorder>();
  SceneObject& off = engine.createObject("Off");
  off.setActive(false);
  Recorder* inactive = off.addComponent<Recorder>();
  EXPECT_EQ(engine.findComponent<Recorder>(), active);
  std::vector<Recorder*> found;
  engine.findComponents(found);
  EXPECT_EQ(found, (std::vector<Recorder*>{active}));
  found.clear();
  engine.findComponents(found, true);
  EXPECT_EQ(found, (std::vector<Recorder*>{active, inactive}));

  // A template's own tree can still be searched, as the source of copies.
  EXPECT_EQ(tmpl->getComponentInChildren<StepRecorder>(),
            tmpl->transform().child(0).object().getComponent<StepRecorder>());
  EXPECT_NE(tmpl->getComponentInChildren<StepRecorder>(), nullptr);
}

}  // namespace
}  // namespace rh::engine_test
