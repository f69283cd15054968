// Task props: each registers its kind with the HUD's task list on its first frame and reports a
// break to the HUD and to the level controller, each once, in the order of its kind.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/media/mesh.h"
#include "world/chunked_prop.h"
#include "world/corridor_lamp.h"
#include "world/desk_lamp.h"
#include "world/metal_barrel.h"
#include "world_test_support.h"

namespace game::world_test {
namespace {

struct TaskPropKind {
  const char* name;
  bool hudFirst;  // the HUD hears of the break before the level controller
  // Builds one prop of this kind on a new object and returns its break operation.
  std::function<std::function<void()>(rh::Engine&, const std::string&, ItemId)> build;
};

std::function<void()> buildChunked(rh::Engine& e, const std::string& name, ItemId kind) {
  auto* p = addPropObject(e, name).addComponent<destruction>();
  p->itemsId = kind;
  return [p] { p->Crushing(); };
}

std::function<void()> buildBarrel(rh::Engine& e, const std::string& name, ItemId kind) {
  auto* p = addPropObject(e, name).addComponent<MetalBarrel>();
  p->itemid = kind;
  return [p] { p->Crushing(); };
}

std::function<void()> buildCorridorLamp(rh::Engine& e, const std::string& name, ItemId kind) {
  rh::SceneObject& o = addPropObject(e, name, /*withBody=*/false);
  auto* p = o.addComponent<CorridorLamp>();
  p->itemid = kind;
  p->NormalMesh = o;
  p->BrokenMesh = rh::Mesh::makeNamed("Sphere");
  return [p] { p->Crushing(); };
}

std::function<void()> buildDeskLamp(rh::Engine& e, const std::string& name, ItemId kind) {
  rh::SceneObject& o = addPropObject(e, name, /*withBody=*/false);
  auto* p = o.addComponent<DeskLamp>();
  p->itemid = kind;
  p->brokenObj = e.createObject(name + " broken", &o);
  return [p] { p->Crushing(); };
}

const TaskPropKind kKinds[] = {
    {"destruction", false, buildChunked},
    {"MetalBarrel", true, buildBarrel},
    {"CorridorLamp", true, buildCorridorLamp},
    {"DeskLamp", true, buildDeskLamp},
};

class TaskPropReportTest : public TaskPropTest {};

TEST_F(TaskPropReportTest, EachKindRegistersOnItsFirstFrameAndReportsOneBreakOnceInItsOrder) {
  // A fresh level per kind: loading the campaign scene replaces the previous one.
  for (const TaskPropKind& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    startLevelWithWaves(1);
    probe->kind = ItemId::Vase;
    auto breakFirst = kind.build(engine, std::string(kind.name) + " A", ItemId::Vase);
    kind.build(engine, std::string(kind.name) + " B", ItemId::Vase);
    EXPECT_EQ(hudCount(ItemId::Vase), -1) << "registration waits for the first frame";
    engine.frame(kPhysicsFrame);
    ASSERT_EQ(hudCount(ItemId::Vase), 2);

    breakFirst();
    EXPECT_EQ(hudCount(ItemId::Vase), 1) << "one HUD report";
    // The single prop of wave 0 is gone: wave 1 began with its full count, so the controller
    // was told exactly once.
    EXPECT_EQ(controller->levelsWave, 1);
    EXPECT_EQ(controller->wavesEnemy, kSecondWaveProps);
    EXPECT_EQ(probe->seenCount, kind.hudFirst ? 1 : 2)
        << "what the HUD showed when the controller moved on";
  }
}

TEST_F(TaskPropReportTest, WithoutALevelControllerTheBreakStillReachesTheHud) {
  for (const TaskPropKind& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    returningPlayer();
    level_test::CampaignSpec campaign;
    campaign.withController = false;
    startLevel(campaign);
    ASSERT_FALSE(LevelsController::instence);
    auto breakIt = kind.build(engine, kind.name, ItemId::TV);
    engine.frame(kPhysicsFrame);
    ASSERT_EQ(hudCount(ItemId::TV), 1);
    breakIt();
    EXPECT_EQ(hudCount(ItemId::TV), 0);
  }
}

TEST_F(TaskPropReportTest, ChunkedPropWithInitItemOffBreaksWithoutAnyReport) {
  startLevelWithWaves(2);
  rh::SceneObject& chunk = addChunk(engine, "Chunk");
  auto* prop = addPropObject(engine, "Crate").addComponent<destruction>();
  prop->InitItem = false;
  prop->itemsId = ItemId::WoodenBox;
  prop->Chunks = {chunk};
  engine.frame(kPhysicsFrame);
  EXPECT_EQ(hudCount(ItemId::WoodenBox), -1) << "not registered";

  prop->Crushing();
  EXPECT_TRUE(chunk.activeSelf()) << "it still breaks";
  EXPECT_EQ(hudCount(ItemId::WoodenBox), -1);
  EXPECT_EQ(controller->wavesEnemy, 2);
  EXPECT_EQ(controller->levelsWave, 0);
}

TEST_F(TaskPropReportTest, TheAutomaticBreakReportsOnceAndNotAgainAfterAHit) {
  for (const char* kind : {"destruction", "MetalBarrel"}) {
    for (bool hitFirst : {false, true}) {
      SCOPED_TRACE(std::string(kind) + (hitFirst ? ", hit first" : ", left alone"));
      startLevelWithWaves(3);
      rh::SceneObject& o = addPropObject(engine, "Auto");
      std::function<void()> hit;
      if (std::string(kind) == "destruction") {
        auto* p = o.addComponent<destruction>();
        p->itemsId = ItemId::Pallet;
        p->AutoDestroy = true;
        hit = [p] { p->Crushing(); };
      } else {
        auto* p = o.addComponent<MetalBarrel>();
        p->itemid = ItemId::Pallet;
        p->AutoDestroy = true;
        hit = [p] { p->Crushing(); };
      }
      buildChunked(engine, "Other", ItemId::Pallet);  // keeps the row above 0
      engine.frame(kPhysicsFrame);
      ASSERT_EQ(hudCount(ItemId::Pallet), 2);
      advance(1.0);
      if (hitFirst) hit();
      advance(1.5);  // past the automatic break, 2 s after the first frame
      EXPECT_EQ(hudCount(ItemId::Pallet), 1);
      EXPECT_EQ(controller->wavesEnemy, 2);
      EXPECT_FALSE(o.getComponent<rh::MeshRenderer>()->enabled());
    }
  }
}

// A plain scene: no HUD, no controller.
TEST(TaskPropWithoutHud, RegistersAndBreaksQuietly) {
  for (const TaskPropKind& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    rh::Engine bare;
    ASSERT_FALSE(UIController::instence);
    auto breakIt = kind.build(bare, kind.name, ItemId::cup);
    bare.frame(kPhysicsFrame);
    breakIt();
    bare.frame(kPhysicsFrame);
  }
}

}  // namespace
}  // namespace game::world_test
