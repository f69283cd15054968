// engine.live<T>(): the per-type lists of live components that systems read every frame instead
// of scanning the scene.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine_test_support.h"

namespace rh::engine_test {
namespace {

class Lamp : public Component {};
class FloorLamp : public Lamp {};  // a subclass counts as a Lamp
class Other : public Component {};

using Names = std::vector<std::string>;

// The names of the objects of the live lamps, sorted (the order is checked elsewhere).
Names liveLamps(const Engine& engine) {
  Names names;
  for (Lamp* l : engine.live<Lamp>()) {
    EXPECT_TRUE(l->isActiveAndEnabled()) << l->object().name();
    EXPECT_FALSE(l->isDestroyed()) << l->object().name();
    names.push_back(l->object().name());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// A: a Lamp on an object under Parent; B: a FloorLamp at the root; C: only an Other.
struct World {
  Engine engine;
  SceneObject* parent = nullptr;
  SceneObject* a = nullptr;
  Lamp* lampA = nullptr;
  World() {
    parent = &engine.createObject("Parent");
    a = &engine.createObject("A", parent);
    lampA = a->addComponent<Lamp>();
    engine.createObject("B").addComponent<FloorLamp>();
    engine.createObject("C").addComponent<Other>();
  }
};

struct Change {
  const char* what;
  std::function<void(World&)> apply;
  Names expected;
};

TEST(LiveComponents, ListsFollowEveryWayOfGoingLiveOrNot) {
  const std::vector<Change> changes = {
      {"nothing", [](World&) {}, {"A", "B"}},
      {"component disabled", [](World& w) { w.lampA->setEnabled(false); }, {"B"}},
      {"disabled and enabled",
       [](World& w) {
         w.lampA->setEnabled(false);
         w.lampA->setEnabled(true);
       },
       {"A", "B"}},
      {"object switched off", [](World& w) { w.a->setActive(false); }, {"B"}},
      {"parent switched off", [](World& w) { w.parent->setActive(false); }, {"B"}},
      {"parent off and on",
       [](World& w) {
         w.parent->setActive(false);
         w.parent->setActive(true);
       },
       {"A", "B"}},
      // Destroys take effect at the end of the frame, but the component leaves the lists at once.
      {"component destroyed", [](World& w) { w.engine.destroy(*w.lampA); }, {"B"}},
      {"parent destroyed", [](World& w) { w.engine.destroy(*w.parent); }, {"B"}},
      {"destroy applied",
       [](World& w) {
         w.engine.destroy(*w.parent);
         w.engine.frame(kFrame);
       },
       {"B"}},
      {"a lamp added to a live object",
       [](World& w) { w.parent->addComponent<Lamp>(); },
       {"A", "B", "Parent"}},
      {"a lamp added, then disabled",
       [](World& w) { w.parent->addComponent<Lamp>()->setEnabled(false); },
       {"A", "B"}},
      {"moved under a switched-off parent",
       [](World& w) {
         SceneObject& off = w.engine.createObject("Off");
         off.setActive(false);
         w.a->transform().setParent(&off.transform(), false);
       },
       {"B"}},
      {"copied",
       [](World& w) { w.engine.instantiate(*w.parent).setName("Copy"); },
       {"A", "A", "B"}},
  };
  for (const Change& change : changes) {
    for (const bool listFirst : {true, false}) {
      // A list made before the change is kept up to date; one made after is filled from the
      // scene as it is then. Both must agree.
      SCOPED_TRACE(std::string(change.what) +
                   (listFirst ? " (list made before)" : " (list made after)"));
      World w;
      if (listFirst) {
        EXPECT_EQ(liveLamps(w.engine), (Names{"A", "B"}));
      }
      change.apply(w);
      EXPECT_EQ(liveLamps(w.engine), change.expected);
      EXPECT_EQ(w.engine.live<FloorLamp>().size(), 1u);
      EXPECT_EQ(w.engine.live<Other>().size(), 1u);
    }
  }
}

TEST(LiveComponents, SwitchedOffObjectsJoinWhenSwitchedOn) {
  Engine engine;
  SceneObject& off = engine.createObject("Off");
  off.setActive(false);
  off.addComponent<Lamp>();
  SceneObject& offChild = engine.createObject("Child", &off);
  offChild.addComponent<Lamp>();
  EXPECT_TRUE(engine.live<Lamp>().empty());
  off.setActive(true);
  EXPECT_EQ(engine.live<Lamp>().size(), 2u);
}

// Leavers are replaced by the last member: the others must stay reachable exactly once.
TEST(LiveComponents, LeavingFromTheMiddleKeepsEveryOtherMemberOnce) {
  Engine engine;
  std::vector<Lamp*> lamps;
  for (int i = 0; i < 6; ++i) {
    lamps.push_back(engine.createObject("L" + std::to_string(i)).addComponent<Lamp>());
  }
  ASSERT_EQ(engine.live<Lamp>().size(), 6u);
  for (int i : {2, 0, 5}) lamps[static_cast<size_t>(i)]->setEnabled(false);
  std::vector<Lamp*> seen(engine.live<Lamp>().begin(), engine.live<Lamp>().end());
  std::sort(seen.begin(), seen.end());
  std::vector<Lamp*> expected{lamps[1], lamps[3], lamps[4]};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(seen, expected);
  // And back in, at the end, in the order they went live.
  lamps[0]->setEnabled(true);
  lamps[2]->setEnabled(true);
  const LiveView<Lamp> view = engine.live<Lamp>();
  ASSERT_EQ(view.size(), 5u);
  EXPECT_EQ(view[3], lamps[0]);
  EXPECT_EQ(view[4], lamps[2]);
}

// Component handles are reused after a destroy; a new component in a reused slot must not be
// taken for the old member.
TEST(LiveComponents, ReusedHandlesDoNotFoolTheLists) {
  Engine engine;
  SceneObject& holder = engine.createObject("Holder");
  Lamp* old = holder.addComponent<Lamp>();
  ASSERT_EQ(engine.live<Lamp>().size(), 1u);
  const uint32_t index = old->handleId().index;
  engine.destroy(*old);
  engine.frame(kFrame);
  ASSERT_TRUE(engine.live<Lamp>().empty());
  // The freed slot goes to the next component made; this one is not a lamp.
  Other* other = holder.addComponent<Other>();
  EXPECT_EQ(other->handleId().index, index);
  EXPECT_TRUE(engine.live<Lamp>().empty());
  other->setEnabled(false);
  Lamp* fresh = holder.addComponent<Lamp>();
  ASSERT_EQ(engine.live<Lamp>().size(), 1u);
  EXPECT_EQ(engine.live<Lamp>()[0], fresh);
}

TEST(LiveComponents, TwoEnginesKeepTheirOwnLists) {
  Engine one;
  Engine two;
  one.createObject("One").addComponent<Lamp>();
  EXPECT_EQ(one.live<Lamp>().size(), 1u);
  EXPECT_TRUE(two.live<Lamp>().empty());
  two.createObject("Two").addComponent<Lamp>();
  two.createObject("Two b").addComponent<Lamp>();
  EXPECT_EQ(one.live<Lamp>().size(), 1u);
  EXPECT_EQ(two.live<Lamp>().size(), 2u);
}

}  // namespace
}  // namespace rh::engine_test
