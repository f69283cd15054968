#include "platform/engine/engine.h"

#include <gtest/gtest.h>

namespace rh {
namespace {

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
  EXPECT_EQ(ObjectRef(b).get(), &b);
  EXPECT_EQ(Ref<Marker>(m2).get(), m2);
}

TEST(Handles, DestroyingOneComponentLeavesTheObject) {
  Engine engine;
  SceneObject& a = engine.createObject("a");
  Ref<Marker> cref = a.addComponent<Marker>();
  engine.destroy(*cref);
  engine.frame(0.01);
  EXPECT_FALSE(cref);
  EXPECT_TRUE(ObjectRef(a));
  EXPECT_EQ(a.getComponent<Marker>(), nullptr);
}

}  // namespace
}  // namespace rh
