/*
 * Checks that ObjectRef and Ref turn unset once their target is gone, rather than dangling or
 * finding whatever took its place. The tests build an Engine, take references, remove the targets
 * and look at the references again. Removal through destroy is only queued, so engine.frame must
 * run before a reference reads as unset; loading a scene needs no frame. The last test covers
 * upcasting and comparing component references instead.
 */
#include <gtest/gtest.h>

#include "engine_test_support.h"
#include "platform/engine/engine.h"

namespace rh {
namespace {

// Has no behaviour; it only gives the component references something to point at.
struct Marker : Component {};

TEST(Handles, DestroyedObjectAndComponentTestUnsetEvenAfterSlotReuse) {
  Engine engine;
  SceneObject& a = engine.createObject("a");
  Marker* m = a.addComponent<Marker>();
  ObjectRef ref = a;
  Ref<Marker> cref = m;
  ASSERT_TRUE(ref);
  ASSERT_TRUE(cref);
  engine.destroy(a);
  EXPECT_TRUE(ref) << "destroy takes effect at the end of the frame";
  engine.frame(1.0 / 60);
  EXPECT_FALSE(ref);
  EXPECT_FALSE(cref);
  // The freed slots are handed out again; the old references must stay unset.
  SceneObject& b = engine.createObject("b");
  Marker* m2 = b.addComponent<Marker>();
  EXPECT_FALSE(ref);
  EXPECT_FALSE(cref);
  // Fresh references to the new object and component do resolve, so the old ones are unset on
  // their own account and not because look-ups fail in general.
  EXPECT_EQ(ObjectRef(b).get(), &b);
  EXPECT_EQ(Ref<Marker>(m2).get(), m2);
}

TEST(Handles, DestroyingOneComponentLeavesTheObject) {
  Engine engine;
  SceneObject& a = engine.createObject("a");
  Ref<Marker> cref = a.addComponent<Marker>();
  // Only the component is passed to destroy, so its object has to survive the frame that removes
  // it.
  engine.destroy(*cref);
  engine.frame(0.01);
  EXPECT_FALSE(cref);
  EXPECT_TRUE(ObjectRef(a));
  EXPECT_EQ(a.getComponent<Marker>(), nullptr);
}

// The chain is p, then c, then g, and only p is destroyed: the removal has to reach two levels
// down and take the components along.
TEST(Handles, ChildrenDestroyedWithTheirParentTestUnset) {
  Engine engine;
  SceneObject& p = engine.createObject("p");
  SceneObject& c = engine.createObject("c", &p);
  SceneObject& g = engine.createObject("g", &c);
  ObjectRef childRef = c;
  ObjectRef grandRef = g;
  Ref<Marker> childMarker = c.addComponent<Marker>();
  Ref<Marker> grandMarker = g.addComponent<Marker>();
  SceneObject& bystander = engine.createObject("bystander", nullptr);
  engine.destroy(p);
  engine.frame(1.0 / 60);
  EXPECT_FALSE(childRef);
  EXPECT_FALSE(grandRef);
  EXPECT_FALSE(childMarker);
  EXPECT_FALSE(grandMarker);
  EXPECT_EQ(childRef.get(), nullptr);
  EXPECT_TRUE(ObjectRef(bystander));
  // Four objects were created and three went with p, which leaves the bystander.
  EXPECT_EQ(engine.objectCount(), 1u);
}

TEST(Handles, ReferencesHeldInFieldsTestUnsetOnceTheirTargetIsGone) {
  using engine_test::Link;
  using engine_test::Linker;
  Engine engine;
  SceneObject& victim = engine.createObject("victim");
  Linker* victimLinker = victim.addComponent<Linker>();
  SceneObject& keeper = engine.createObject("keeper");
  Linker* keeperLinker = keeper.addComponent<Linker>();
  Linker* holder = engine.createObject("holder").addComponent<Linker>();
  holder->target = victim;
  holder->peer = victimLinker;
  // Each list mixes a doomed target with one that stays, to show that entries are judged one by
  // one.
  holder->objects = {victim, keeper};
  holder->peers = {victimLinker, keeperLinker};
  holder->link = Link{victim, victimLinker, 1};

  engine.destroy(victim);
  engine.frame(1.0 / 60);
  EXPECT_FALSE(holder->target);
  EXPECT_FALSE(holder->peer);
  // The lists keep their length: entry 0 turns unset in place, and the keeper is still found at
  // index 1 below.
  EXPECT_FALSE(holder->objects[0]);
  EXPECT_FALSE(holder->peers[0]);
  EXPECT_FALSE(holder->link.object);
  EXPECT_FALSE(holder->link.linker);
  EXPECT_EQ(holder->objects[1].get(), &keeper);
  EXPECT_EQ(holder->peers[1].get(), keeperLinker);
}

TEST(Handles, ASceneLoadUnsetsReferencesToTheOldScene) {
  Engine engine;
  ObjectRef old = engine.createObject("old");
  // The old scene goes within this call, so the reference is checked with no frame in between.
  ASSERT_TRUE(engine.loadSceneFromText("Next", R"({"objects": [{"name": "fresh"}]})"));
  EXPECT_FALSE(old);
  EXPECT_TRUE(ObjectRef(engine.find("fresh")));
}

TEST(Handles, ComponentReferencesUpcastAndCompare) {
  Engine engine;
  Marker* m = engine.createObject("a").addComponent<Marker>();
  Ref<Marker> ref = m;
  Ref<Component> base = ref;
  // The cast makes both sides a Component pointer, so the upcast reference must lead to the same
  // instance.
  EXPECT_EQ(base.get(), static_cast<Component*>(m));
  EXPECT_TRUE(Ref<Marker>(m) == ref);
  // An unset reference differs from a set one, and a default-made or null one tests false.
  EXPECT_FALSE(Ref<Marker>() == ref);
  EXPECT_FALSE(Ref<Marker>());
  EXPECT_FALSE(ObjectRef(nullptr));
}

}  // namespace
}  // namespace rh
