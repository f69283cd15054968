// Scene files name every prop kind by its class name and set its fields by their names.

#include <gtest/gtest.h>

#include "game/game_registry.h"
#include "platform/cloud/cloud_data_connector.h"
#include "platform/engine/component_type.h"
#include "world/bounce_counter.h"
#include "world/car_explosion.h"
#include "world/chunked_prop.h"
#include "world/corridor_lamp.h"
#include "world/desk_lamp.h"
#include "world/exploding_object.h"
#include "world/fracturing_object.h"
#include "world/kill_volume.h"
#include "world/metal_barrel.h"
#include "world/pickupable.h"
#include "world_test_support.h"

namespace game::world_test {
namespace {

// Loads one scene text through the engine and checks that the component kinds it names are created
// on the right objects, with a sample of their field values converted to the C++ types. The
// objects refer to each other by name through "ref" entries, so renaming Chunk, Fx or Cloud here
// means changing each reference to it as well, and the test's lookups for Chunk and Cloud. Field
// spellings differ between kinds and must follow each class: destruction has itemsId and
// DestroyAftertime, while MetalBarrel has itemid and DestroyAfterTime.
constexpr const char* kScene = R"({"objects":[
  {"name":"Chunk", "active": false},
  {"name":"Fx"},
  {"name":"Cloud", "components":[{"type":"CloudDataConnector"}]},
  {"name":"Crate", "layer": 13, "components":[{"type":"destruction", "fields":{
    "Chunks":[{"ref":"Chunk"}], "HidingObjs":[{"ref":"Fx"}], "ExplosionForce": 150,
    "ChunksRotation": 12, "DestroyAftertime": false, "time": 7, "FX": {"ref":"Fx"},
    "AutoDestroy": true, "AutoDestTime": 3, "itemsId": "WoodenBox", "InitItem": false,
    "IndicatorObject": {"ref":"Fx"}, "deathFx": {"ref":"Fx"}}}]},
  {"name":"Barrel", "components":[{"type":"MetalBarrel", "fields":{
    "Chunks":[], "ExplosionForce": 90, "ChunksRotation": 4, "DestroyAfterTime": false, "time": 9,
    "ExpLight": {"ref":"Fx"}, "FireFX": {"ref":"Fx"}, "AutoDestroy": true, "AutoDestTime": 1,
    "itemid": "MetalBarrell"}}]},
  {"name":"Corridor", "components":[{"type":"CorridorLamp", "fields":{
    "NormalMesh": {"ref":"Fx"}, "BrokenMesh": "Sphere", "FX": {"ref":"Fx"}, "Crushed": false,
    "itemid": 1, "IndicatorObject": {"ref":"Fx"}}}]},
  {"name":"Desk", "components":[{"type":"DeskLamp", "fields":{
    "brokenObj": {"ref":"Fx"}, "hidingObjs": [{"ref":"Fx"}], "itemid": "Desk"}}]},
  {"name":"Car", "components":[
    {"type":"EcplodeCar", "fields":{"explodeMaterial": "burnt", "explodeFire": {"ref":"Fx"},
      "leftTyre": [{"ref":"Fx"}], "rightTyre": [{"ref":"Fx"}]}},
    {"type":"ExplodObject", "fields":{"health": 80, "isCar": true, "isDead": false}}]},
  {"name":"Vase", "components":[{"type":"Destructible", "fields":{
    "removeShards": 12, "breakSound": ["crack"], "dir": [1, 2, 3]}},
    {"type":"Pickupable", "fields":{"warmUp": false}},
    {"type":"BounceCounter", "fields":{"conn": {"ref":"Cloud"}, "trackBounces": false}}]},
  {"name":"Pit", "components":[{"type":"DESTROYER"}]},
  {"name":"Shards", "components":[{"type":"ShardSettler", "fields":{"seconds": 2}}]}
]})";

// Registration comes before the load because the scene names its components only by text. The log
// capture is in place before the engine exists, so a failed load can print the last entry as its
// reason. No frame is stepped, so work the props leave to their first frame, such as registering
// with the HUD, does not run here.
TEST(PropSceneFile, EveryKindLoadsWithItsFields) {
  rh::registerGameComponents();
  rh::ScopedLogCapture log;
  rh::Engine engine;
  ASSERT_TRUE(engine.loadSceneFromText("Props", kScene)) << log->entries().back().text;

  // Chunk is saved inactive, so the expected object has to come from findIncludingInactive.
  auto* crate = engine.find("Crate")->getComponent<destruction>();
  ASSERT_NE(crate, nullptr);
  EXPECT_EQ(crate->Chunks.size(), 1u);
  EXPECT_EQ(crate->Chunks[0].get(), engine.findIncludingInactive("Chunk"));
  EXPECT_FLOAT_EQ(crate->ExplosionForce, 150.0f);
  EXPECT_FLOAT_EQ(crate->time, 7.0f);
  EXPECT_EQ(crate->itemsId, ItemId::WoodenBox);
  EXPECT_FALSE(crate->InitItem);
  EXPECT_FLOAT_EQ(crate->AutoDestTime, 3.0f);

  auto* barrel = engine.find("Barrel")->getComponent<MetalBarrel>();
  ASSERT_NE(barrel, nullptr);
  EXPECT_FALSE(barrel->DestroyAfterTime);
  EXPECT_EQ(barrel->itemid, ItemId::MetalBarrell);

  // An item kind can be given as a number or by name: 1 loads as ceilingBulb here, and "Desk" as
  // ItemId::Desk below. BrokenMesh is likewise set from a plain string, "Sphere", where NormalMesh
  // takes a ref to an object.
  auto* corridor = engine.find("Corridor")->getComponent<CorridorLamp>();
  ASSERT_NE(corridor, nullptr);
  EXPECT_NE(corridor->BrokenMesh, nullptr);
  EXPECT_EQ(corridor->itemid, ItemId::ceilingBulb);
  EXPECT_EQ(engine.find("Desk")->getComponent<DeskLamp>()->itemid, ItemId::Desk);

  // Car carries two components, each with its own field set. The string "burnt" becomes a material
  // object that keeps the string as its name.
  rh::SceneObject* car = engine.find("Car");
  ASSERT_NE(car->getComponent<EcplodeCar>(), nullptr);
  EXPECT_EQ(car->getComponent<EcplodeCar>()->explodeMaterial->name(), "burnt");
  EXPECT_FLOAT_EQ(car->getComponent<ExplodObject>()->health, 80.0f);
  EXPECT_TRUE(car->getComponent<ExplodObject>()->isCar);

  // The array [1, 2, 3] fills a vec3 in x, y, z order. For conn the ref names the object Cloud,
  // yet the field ends up holding the CloudDataConnector on it, so a ref resolves to the type the
  // field expects.
  rh::SceneObject* vase = engine.find("Vase");
  EXPECT_FLOAT_EQ(vase->getComponent<Destructible>()->removeShards, 12.0f);
  EXPECT_EQ(vase->getComponent<Destructible>()->dir, glm::vec3(1, 2, 3));
  ASSERT_NE(vase->getComponent<Pickupable>(), nullptr);
  auto* counter = vase->getComponent<BounceCounter>();
  ASSERT_NE(counter, nullptr);
  EXPECT_FALSE(counter->trackBounces);
  EXPECT_EQ(counter->conn.get(), engine.find("Cloud")->getComponent<rh::CloudDataConnector>());
  EXPECT_NE(engine.find("Pit")->getComponent<DESTROYER>(), nullptr);
  EXPECT_FLOAT_EQ(engine.find("Shards")->getComponent<ShardSettler>()->seconds, 2.0f);
}

}  // namespace
}  // namespace game::world_test
