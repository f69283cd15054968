// The campaign's props as shipped in assets/: every task prop template breaks when a weapon ray
// strikes it through the game's hit handling, sends its pieces flying, hides its intact look and
// reports once; the yard's car and oil drums blow up; and the scene's house sounds, loose
// objects, breakables, cloud connector and kill volume are in place and do their work.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <iterator>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/headless_host.h"
#include "game/game_registry.h"
#include "level/ui_controller.h"
#include "platform/character/weapon.h"
#include "platform/cloud/cloud_data_connector.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/house/house.h"
#include "platform/log/log.h"
#include "platform/math/mathx.h"
#include "platform/media/audio_source.h"
#include "platform/media/clip_player.h"
#include "platform/media/light.h"
#include "platform/media/mesh_renderer.h"
#include "platform/media/particle_system.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/rigidbody.h"
#include "state/item_id.h"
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
#include "world/prop_hit_handling.h"
#include "world_test_support.h"

namespace game::world_test {
namespace {

using rh::SceneObject;

// Fires real weapon rays at shipped props and pushes shipped loose objects, then steps the physics
// and checks what broke, flew, sounded, was counted and was removed. The first half instantiates
// one template per item kind on a bare floor far from the level; the second half loads the whole
// campaign scene for each test. Hit handling is installed before any shot, and props get a frame
// to register before they are struck. Objects that may be destroyed are followed through
// ObjectRef, which turns false once they are gone. Most scenarios end by requiring a log without
// warnings or errors.
const std::string kPropDir = "templates/gameplay/props/";

// Returns the texts rather than a count, so a failed comparison with an empty list prints the
// offending lines. It relies on log levels being ordered by severity.
std::vector<std::string> errorsAndWarnings(const rh::CaptureSink& sink) {
  std::vector<std::string> lines;
  for (const auto& e : sink.entries()) {
    if (e.level >= rh::LogLevel::Warning) lines.push_back(e.text);
  }
  return lines;
}

// Chunks carry their own renderer, so exempting them in intactLookShown relies on isChildOf
// counting a transform as a child of itself.
bool isInside(const SceneObject& o, const SceneObject& root) {
  return o.transform().isChildOf(root.transform());
}

// A gun with no player, so nothing but the shot itself is tested.
rh::Weapon& makeGun(rh::Engine& engine, float damage) {
  rh::Weapon* gun = engine.createObject("TestGun").addComponent<rh::Weapon>();
  gun->fireRate = 1000;  // shots a frame apart are never held back
  gun->magazineSize = 100;
  gun->ammoInMagazine = 100;
  gun->damage = damage;
  return *gun;
}

// Puts the gun `distance` from `target` on the side of -Z (or of +Z with `fromBehind`), looking
// straight at it.
void aim(rh::Weapon& gun, const glm::vec3& target, float distance = 3.0f, bool fromBehind = false) {
  // Without rotation the gun looks along +Z, so it stands on the -Z side. For a target at z = 40
  // and distance 3 it stands at z = 37; from behind it stands at z = 43, turned by 180 degrees.
  const float side = fromBehind ? 1.0f : -1.0f;
  gun.transform().setPosition(target + glm::vec3(0.0f, 0.0f, side * distance));
  gun.transform().setRotation(rh::eulerDegreesToQuat({0.0f, fromBehind ? 180.0f : 0.0f, 0.0f}));
}

// Some sound of the object's tree is playing a generated (audible) clip.
bool playsASound(const SceneObject& root) {
  std::vector<rh::AudioSource*> sources;
  root.getComponentsInChildren(sources);
  return std::any_of(sources.begin(), sources.end(), [](const rh::AudioSource* s) {
    return s->isPlaying() && s->clip && !s->clip->samples.empty();
  });
}

// ---- Every task prop template, shot ----

struct TaskPropCase {
  const char* file;
  ItemId kind;
};

// The file name picks the template and also becomes the test's name, so it must be unique and hold
// only letters, digits and underscores.
const TaskPropCase kTaskProps[] = {{"bottle", ItemId::bottle},
                                   {"ceiling_bulb", ItemId::ceilingBulb},
                                   {"cup", ItemId::cup},
                                   {"desk_lamp", ItemId::Desk},
                                   {"laptop", ItemId::Laptop},
                                   {"melon", ItemId::Melon},
                                   {"watermelon", ItemId::Watermelon},
                                   {"pallet", ItemId::Pallet},
                                   {"metal_barrel", ItemId::MetalBarrell},
                                   {"wooden_barrel", ItemId::woodenBarrel},
                                   {"plate", ItemId::plate},
                                   {"plant", ItemId::Plant},
                                   {"rabbit_statue", ItemId::Rabbit},
                                   {"girl_statue", ItemId::girl},
                                   {"tv", ItemId::TV},
                                   {"lcd", ItemId::LCD},
                                   {"vase", ItemId::Vase},
                                   {"wooden_box", ItemId::WoodenBox},
                                   {"small_vase", ItemId::smallVase}};
// A new item kind does not compile until the table gets another row, so a kind cannot be added
// without a shot test.
static_assert(std::size(kTaskProps) == kItemIdCount);

// The base fixture supplies the engine, level controller, task list and log; this one adds a
// floor, a gun and helpers that tell flying pieces from the intact look.
class CampaignTaskProp : public TaskPropTest, public ::testing::WithParamInterface<TaskPropCase> {
 protected:
  static constexpr int kWaveProps = 3;  // one break leaves the wave running

  void SetUp() override {
    installPropHitHandling(engine);
    startLevelWithWaves(kWaveProps);
    SceneObject& floor = engine.createObject("TestFloor");
    // The box is one unit high and its centre lies half a unit below the spot, so its top is
    // exactly at the height where props are placed.
    floor.transform().setPosition(spot() - glm::vec3(0.0f, 0.5f, 0.0f));
    floor.addComponent<rh::BoxCollider>()->setSize({20.0f, 1.0f, 20.0f});
    // The test expects a break from a single shot, so each template has to give way to 10 damage.
    gun = &makeGun(engine, 10);
  }

  // Away from the level scene's own objects.
  static glm::vec3 spot() { return {40.0f, 0.0f, 40.0f}; }

  // The pieces that fly when the prop breaks: chunks, or the desk lamp's broken lamp.
  static std::vector<SceneObject*> piecesOf(const SceneObject& prop) {
    std::vector<SceneObject*> out;
    const std::vector<rh::ObjectRef>* chunks = nullptr;
    // Only these two components list chunks. A lamp has neither, so its list stays empty and the
    // piece checks loop over nothing.
    if (const auto* p = prop.getComponent<destruction>()) chunks = &p->Chunks;
    if (const auto* p = prop.getComponent<MetalBarrel>()) chunks = &p->Chunks;
    if (chunks) {
      // Unset references are kept as null pointers so the test can report them instead of silently
      // checking fewer pieces.
      for (const rh::ObjectRef& c : *chunks) out.push_back(c.get());
    }
    return out;
  }

  // Renderers still shown that are not part of a piece or of the broken look.
  static std::vector<std::string> intactLookShown(const SceneObject& prop,
                                                  const std::vector<SceneObject*>& exempt) {
    std::vector<std::string> shown;
    std::vector<rh::MeshRenderer*> renderers;
    prop.getComponentsInChildren(renderers);
    for (const rh::MeshRenderer* r : renderers) {
      const bool isExempt = std::any_of(exempt.begin(), exempt.end(), [&](const SceneObject* e) {
        // Null entries are skipped, and anything below an exempt object is exempt with it.
        return e && isInside(r->object(), *e);
      });
      if (r->isActiveAndEnabled() && !isExempt) shown.push_back(r->object().path());
    }
    return shown;
  }

  // The component belongs to an object of the engine, so the fixture does not delete it.
  rh::Weapon* gun = nullptr;
};

TEST_P(CampaignTaskProp, BreaksWhenShotSendsItsPiecesFlyingAndReportsOnce) {
  const TaskPropCase& c = GetParam();
  SceneObject* made = engine.loadTemplate(kPropDir + c.file);
  ASSERT_NE(made, nullptr);
  // The ceiling bulb is placed three units up, so it hangs clear of the floor; the other props
  // stand on it.
  const bool hangs = c.kind == ItemId::ceilingBulb;
  SceneObject& prop = engine.instantiate(*made, spot() + glm::vec3(0.0f, hangs ? 3.0f : 0.0f, 0.0f),
                                         glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  // The plain reference to the prop is unusable once the prop is removed, so the final check goes
  // through this one.
  const rh::ObjectRef propRef(prop);
  engine.frame(kPhysicsFrame);
  ASSERT_EQ(hudCount(c.kind), 1) << "a task prop registers its kind on its first frame";
  // Taken after registration and before the shot, as the base from which exactly one break is
  // subtracted.
  const int waveLeft = controller->wavesEnemy;

  auto* chunked = prop.getComponent<destruction>();
  auto* barrel = prop.getComponent<MetalBarrel>();
  auto* corridor = prop.getComponent<CorridorLamp>();
  auto* desk = prop.getComponent<DeskLamp>();
  // The branches below choose their checks by these four pointers; with none set, most of them
  // would be passed over unnoticed.
  ASSERT_TRUE(chunked || barrel || corridor || desk) << c.file << " has no task-prop component";
  const std::vector<SceneObject*> pieces = piecesOf(prop);
  if (chunked || barrel) {
    ASSERT_GE(pieces.size(), 3u) << c.file << " has too few chunks";
  }
  std::vector<glm::vec3> restingAt;
  for (const SceneObject* piece : pieces) {
    // Fatal, because the lines below dereference the piece.
    ASSERT_NE(piece, nullptr) << c.file << ": an unset chunk";
    // Pieces must start hidden, otherwise finding them active after the shot would prove nothing.
    EXPECT_FALSE(piece->activeInHierarchy()) << piece->path();
    EXPECT_NE(piece->getComponent<rh::Rigidbody>(), nullptr) << piece->path();
    EXPECT_NE(piece->getComponent<rh::Collider>(), nullptr) << piece->path();
    EXPECT_NE(piece->getComponent<rh::MeshRenderer>(), nullptr) << piece->path();
    restingAt.push_back(piece->transform().position());
  }

  const auto* box = prop.getComponent<rh::BoxCollider>();
  ASSERT_NE(box, nullptr);
  // Aims at the centre of the collider, converted to world space, because the object's origin may
  // lie at its foot or mounting point where a ray could miss.
  aim(*gun, prop.transform().transformPoint(box->center()));
  ASSERT_TRUE(gun->fire());
  // Rules out a ray that ended on the floor or on a child with a collider of its own, which would
  // make the later results misleading.
  ASSERT_EQ(gun->lastHit().object.get(), &prop) << "the shot must strike the prop itself";
  // No frame has run since the shot, so the hit, the break and both counts must happen inside
  // fire().
  EXPECT_EQ(hudCount(c.kind), 0) << "the task list counts the break";
  EXPECT_EQ(controller->wavesEnemy, waveLeft - 1) << "the wave counts the break";
  EXPECT_TRUE(playsASound(prop)) << c.file << " breaks silently";

  engine.runFrames(25, kPhysicsFrame);  // half a second
  // The pieces are plain pointers here, so a prop's removal time has to be longer than this half
  // second.
  for (size_t i = 0; i < pieces.size(); ++i) {
    EXPECT_TRUE(pieces[i]->activeInHierarchy()) << pieces[i]->path();
    // A piece must move more than 0.05 units but less than 5, which over half a second means a net
    // average speed below 10 units a second.
    EXPECT_GT(glm::length(pieces[i]->transform().position() - restingAt[i]), 0.05f)
        << pieces[i]->path() << " did not fly";
    EXPECT_LT(glm::length(pieces[i]->transform().position() - restingAt[i]), 5.0f)
        << pieces[i]->path() << " flew off far too fast";
  }
  // The corridor lamp swaps the mesh on its existing filter instead of hiding it, so its renderer
  // rightly stays on and the hidden-look check does not apply.
  if (corridor) {
    // The lamp stays, with the broken globe, its sparks and its swing.
    const auto* globe =
        corridor->NormalMesh ? corridor->NormalMesh->getComponent<rh::MeshFilter>() : nullptr;
    ASSERT_NE(globe, nullptr);
    ASSERT_NE(corridor->BrokenMesh, nullptr);
    // Compares the mesh itself, since the object and its filter are the same before and after the
    // break.
    EXPECT_EQ(globe->mesh, corridor->BrokenMesh);
    const auto* sparks = corridor->FX ? corridor->FX->getComponent<rh::ParticleSystem>() : nullptr;
    ASSERT_NE(sparks, nullptr);
    EXPECT_GT(sparks->particleCount(), 0);
    const auto* swing = prop.getComponent<rh::ClipPlayer>();
    ASSERT_NE(swing, nullptr);
    EXPECT_TRUE(swing->isPlaying());
  } else {
    std::vector<SceneObject*> exempt = pieces;
    // The broken lamp is meant to be visible, so it is checked here and then added to the exempt
    // objects.
    if (desk) {
      ASSERT_TRUE(desk->brokenObj);
      EXPECT_TRUE(desk->brokenObj->activeInHierarchy());
      const auto* topple = desk->brokenObj->getComponent<rh::ClipPlayer>();
      ASSERT_NE(topple, nullptr);
      EXPECT_TRUE(topple->isPlaying());
      exempt.push_back(desk->brokenObj.get());
    }
    EXPECT_EQ(intactLookShown(prop, exempt), std::vector<std::string>{})
        << "the intact look is still shown after the break";
  }
  if (chunked) {
    // An unset effect and an effect object without a particle system both end up null, and so fail
    // the same check.
    const auto* fx = chunked->FX ? chunked->FX->getComponent<rh::ParticleSystem>() : nullptr;
    ASSERT_NE(fx, nullptr) << c.file << " breaks without an effect";
    EXPECT_TRUE(chunked->FX->activeInHierarchy());
  }
  if (barrel) {
    // The blast's light flashes and fades out.
    ASSERT_TRUE(barrel->ExpLight && barrel->FireFX);
    const auto* light = barrel->ExpLight->getComponent<rh::Light>();
    ASSERT_NE(light, nullptr);
    // The light object is still active while its intensity is exactly zero, so the fade must
    // finish within the half second and stop at zero.
    EXPECT_TRUE(barrel->ExpLight->activeInHierarchy());
    EXPECT_EQ(light->intensity, 0.0f);
  }

  // A second shot at the same place reports nothing more.
  ASSERT_TRUE(gun->fire());
  // What this second ray strikes is left open, as the prop may no longer be in the way; only the
  // two counts must stay as they were.
  engine.frame(kPhysicsFrame);
  EXPECT_EQ(hudCount(c.kind), 0);
  EXPECT_EQ(controller->wavesEnemy, waveLeft - 1);

  // Props that leave pieces behind are removed a while later, so the pieces do not pile up.
  const float removal = chunked ? chunked->time : barrel ? barrel->time : 3.0f;
  // The delay is read from the component before these frames, as the component may go with the
  // prop. A delay of 3 seconds gives 3.5 / 0.1, about 35 frames, half a second of margin.
  engine.runFrames(static_cast<int>((removal + 0.5f) / 0.1f), 0.1);
  // Both lamps must still exist, while chunked props and barrels must be gone. The component
  // pointers are only tested for null here, not followed.
  EXPECT_EQ(static_cast<bool>(propRef), corridor || desk) << c.file;
  EXPECT_EQ(errorsAndWarnings(log.sink()), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(EveryKind, CampaignTaskProp, ::testing::ValuesIn(kTaskProps),
                         [](const ::testing::TestParamInfo<TaskPropCase>& test) {
                           return std::string(test.param.file);
                         });

// ---- The campaign scene ----

class CampaignScene : public ::testing::Test {
 protected:
  CampaignScene() {
    // Component types must be registered before a scene naming them is loaded.
    rh::registerGameComponents();
    installPropHitHandling(engine);
    // Sends the connector's data to a temporary directory, so a test neither reads nor leaves
    // records in the usual place.
    rh::CloudDataConnector::setDefaultDataDir(outbox.path());
  }
  // The default directory is static and outlives the fixture, so it is cleared before later tests
  // can pick up a deleted folder.
  ~CampaignScene() override { rh::CloudDataConnector::setDefaultDataDir(std::nullopt); }

  // The first level of a returning player, with the game running behind the start dialog (the
  // level clock stands still until its button, so no time limit interferes).
  void load() {
    // Both values are stored before loading, so the scene finds them when its objects start.
    engine.store().setInt("FirstCutScene", 1);
    engine.store().setInt("CurrentLevel", 0);
    ASSERT_TRUE(rh::loadBuildList(engine));
    ASSERT_TRUE(engine.loadSceneNow("Gameplay"));
    engine.frame(kPhysicsFrame);
    // Set only after the first frame, so that the start dialog's pause comes first and is then
    // overridden; the frame after it runs with time moving.
    engine.setTimeScale(1.0f);
    engine.frame(kPhysicsFrame);
  }

  // Adding a half before the cast rounds to the nearest frame count, so 1.5 seconds is 30 frames
  // even if the division lands just below 30.
  void seconds(double s) { engine.runFrames(static_cast<int>(s / 0.05 + 0.5), 0.05); }

  rh::CloudDataConnector& connector() {
    rh::CloudDataConnector* c = engine.findComponent<rh::CloudDataConnector>();
    EXPECT_NE(c, nullptr);
    return *c;
  }

  // Members are destroyed in reverse order: the engine goes first, while the log capture and the
  // directory it may still use exist.
  TempDir outbox;
  rh::ScopedLogCapture log;
  rh::Engine engine;
};

TEST_F(CampaignScene, EveryPropKindIsATaskSomewhereInTheCampaign) {
  load();
  // Levels other than the current one can be inactive, so this lookup and the component searches
  // below include inactive objects.
  SceneObject* levels = engine.findIncludingInactive("Levels");
  ASSERT_NE(levels, nullptr);
  std::set<ItemId> kinds;
  std::vector<destruction*> chunked;
  levels->getComponentsInChildren(chunked, true);
  for (const destruction* p : chunked) {
    // Chunked props also serve as plain scenery, so only those marked as a task item count;
    // barrels and lamps count without such a mark.
    if (p->InitItem) kinds.insert(p->itemsId);
  }
  std::vector<MetalBarrel*> barrels;
  levels->getComponentsInChildren(barrels, true);
  for (const MetalBarrel* p : barrels) kinds.insert(p->itemid);
  std::vector<CorridorLamp*> corridors;
  levels->getComponentsInChildren(corridors, true);
  for (const CorridorLamp* p : corridors) kinds.insert(p->itemid);
  std::vector<DeskLamp*> desks;
  levels->getComponentsInChildren(desks, true);
  for (const DeskLamp* p : desks) kinds.insert(p->itemid);
  // A level need not hold all kinds; the union over the levels must cover the table.
  for (const TaskPropCase& c : kTaskProps) {
    EXPECT_TRUE(kinds.count(c.kind)) << c.file << " is in no level";
  }
}

TEST_F(CampaignScene, TheCarBlowsUpBurnsAndSettlesWithItsTyresOff) {
  load();
  // Checked before the reference is bound, since dereferencing a null result would crash instead
  // of failing the test.
  ASSERT_NE(engine.find("Yard/CarBlue"), nullptr);
  SceneObject& car = *engine.find("Yard/CarBlue");
  auto* explodes = car.getComponent<ExplodObject>();
  auto* blast = car.getComponent<EcplodeCar>();
  ASSERT_TRUE(explodes && blast);
  ASSERT_TRUE(explodes->isCar);
  ASSERT_EQ(blast->leftTyre.size(), 2u);
  ASSERT_EQ(blast->rightTyre.size(), 2u);
  std::vector<SceneObject*> tyres;
  std::vector<glm::vec3> mounted;
  // Tyres and their mounted positions are gathered left side first, in matching order, so index i
  // means the same tyre in both lists after the blast.
  for (const auto* side : {&blast->leftTyre, &blast->rightTyre}) {
    for (const rh::ObjectRef& t : *side) {
      ASSERT_TRUE(t);
      EXPECT_TRUE(isInside(*t, car));
      tyres.push_back(t.get());
      mounted.push_back(t->transform().position());
    }
  }
  ASSERT_TRUE(blast->explodeFire && blast->explodeMaterial);
  // The fire must be off now, so that its activation marks the moment of the explosion.
  EXPECT_FALSE(blast->explodeFire->activeSelf());
  const glm::vec3 parked = car.transform().position();

  rh::Weapon& gun = makeGun(engine, 50);
  aim(gun, parked + glm::vec3(0.0f, 0.3f, 0.0f), 4.0f);
  // Rounds up, since a remainder of health needs one more shot: 120 health at 50 damage takes 3,
  // of which the loop fires 2 and the line after it the last.
  const int shotsToKill = static_cast<int>(std::ceil(explodes->health / gun.damage));
  for (int shot = 1; shot < shotsToKill; ++shot) {
    ASSERT_TRUE(gun.fire());
    // A shot that missed would leave the car with more health than the count assumes, so each one
    // is checked.
    ASSERT_EQ(gun.lastHit().object.get(), &car);
    engine.frame(kPhysicsFrame);
  }
  EXPECT_FALSE(blast->explodeFire->activeSelf()) << "the car blew up too early";
  ASSERT_TRUE(gun.fire());
  // Checked before any frame runs: the fire and the sound must start within the killing shot.
  EXPECT_TRUE(blast->explodeFire->activeInHierarchy());
  EXPECT_TRUE(playsASound(car));

  seconds(0.5);
  // The damage component removes itself, so the pointer to it must not be used from here on; the
  // blast component stays and is still read below.
  EXPECT_EQ(car.getComponent<ExplodObject>(), nullptr) << "a blown-up car takes no more damage";
  const auto* renderer = car.getComponent<rh::MeshRenderer>();
  ASSERT_NE(renderer, nullptr);
  EXPECT_EQ(renderer->sharedMaterial(), blast->explodeMaterial);
  const auto* body = car.getComponent<rh::Rigidbody>();
  ASSERT_NE(body, nullptr);
  EXPECT_FLOAT_EQ(body->mass(), EcplodeCar::kCarMass);

  seconds(4.0);
  // The wreck rests where it stood and the tyres lie loose around it, on the street.
  EXPECT_LT(glm::length(car.transform().position() - parked), 0.5f);
  for (size_t i = 0; i < tyres.size(); ++i) {
    EXPECT_NE(tyres[i]->getComponent<rh::Rigidbody>(), nullptr) << tyres[i]->name();
    const glm::vec3 at = tyres[i]->transform().position();
    // A lower and an upper bound: a tyre must leave its mount, but land within 8 units of it and
    // between the street and one unit above it.
    EXPECT_GT(glm::length(at - mounted[i]), 0.1f) << tyres[i]->name() << " stayed on";
    EXPECT_LT(glm::length(at - mounted[i]), 8.0f) << tyres[i]->name() << " flew away";
    EXPECT_GT(at.y, 0.0f) << tyres[i]->name() << " sank through the street";
    EXPECT_LT(at.y, 1.0f) << tyres[i]->name() << " is not lying on the street";
  }
  EXPECT_EQ(errorsAndWarnings(log.sink()), std::vector<std::string>{});
}

// Holds the setup of the drum tests. The gun's damage equals the drum's health, so a single hit is
// just enough to break it.
class CampaignOilDrum : public CampaignScene {
 protected:
  // Shoots the first drum of the yard with one shot that is enough to break it.
  void shootTheDrum() {
    load();
    drum = engine.find("Yard/OilDrum1");
    ASSERT_NE(drum, nullptr);
    // Kept for the tests, which read the drum's state after the shot; they must do so before the
    // drum is removed.
    explodes = drum->getComponent<ExplodObject>();
    ASSERT_NE(explodes, nullptr);
    rh::Weapon& gun = makeGun(engine, explodes->health);
    aim(gun, drum->transform().position(), 3.0f, /*fromBehind=*/true);  // the others are in front
    ASSERT_TRUE(gun.fire());
    ASSERT_EQ(gun.lastHit().object.get(), drum);
  }

  SceneObject* drum = nullptr;
  ExplodObject* explodes = nullptr;
};

TEST_F(CampaignOilDrum, IsBrokenIntoFragmentsAndBurnsOut) {
  shootTheDrum();
  // A fatal failure inside the helper only leaves the helper, so the test must stop here itself or
  // go on with null pointers.
  if (HasFatalFailure()) return;
  // Taken while the drum exists, to see its removal at the end.
  const rh::ObjectRef drumRef(drum);
  EXPECT_EQ(drum->tag(), "Fracturable") << "auto-aim finds exploding props by this tag";
  EXPECT_TRUE(explodes->isDead);
  const auto* look = drum->getComponent<destruction>();
  ASSERT_NE(look, nullptr);
  EXPECT_FALSE(look->InitItem) << "the yard's drums are no task";
  ASSERT_TRUE(look->FX);
  // Fragments are named after the drum with an index, so finding number 0 shows that the mesh was
  // really cut.
  const rh::ObjectRef fragment(engine.find("OilDrum1 fragment 0"));
  ASSERT_TRUE(fragment) << "the mesh fracture made no fragments";
  EXPECT_NE(fragment->getComponent<rh::Rigidbody>(), nullptr);
  EXPECT_TRUE(look->FX->activeInHierarchy());
  EXPECT_TRUE(playsASound(*drum));
  // The drum object itself stays until its burn time is over, so until then its renderers have to
  // be switched off.
  std::vector<rh::MeshRenderer*> shown;
  drum->getComponentsInChildren(shown);
  for (const rh::MeshRenderer* r : shown) {
    EXPECT_FALSE(r->isActiveAndEnabled()) << r->object().path() << " is still shown";
  }

  // The time is read before the frames run, while the component still exists, and half a second is
  // added as margin.
  seconds(look->time + 0.5);
  EXPECT_FALSE(drumRef) << "the burnt-out drum is removed";
  EXPECT_FALSE(fragment) << "the fragments are removed";
}

// Fragments get their hull colliders before they go live, so breaking logs no collider errors.
TEST_F(CampaignOilDrum, BreaksWithoutAnErrorOrWarning) {
  shootTheDrum();
  if (HasFatalFailure()) return;
  seconds(1.0);
  EXPECT_EQ(errorsAndWarnings(log.sink()), std::vector<std::string>{});
}

TEST_F(CampaignScene, LooseObjectsRestQuietlyWithTheHouseSoundsAndTheCloudConnector) {
  load();
  const auto* house = engine.findComponent<rh::House>();
  ASSERT_NE(house, nullptr);
  // The house must own at least its stated minimum of clips, and below each must hold samples,
  // because an empty clip would play without a sound.
  ASSERT_GE(house->dropSounds.size(), rh::House::kMinDropSounds);
  for (const auto& clip : house->dropSounds) {
    ASSERT_NE(clip, nullptr);
    EXPECT_FALSE(clip->samples.empty()) << clip->name() << " is silent";
  }
  std::vector<Pickupable*> pickups;
  engine.findComponents(pickups);
  EXPECT_GE(pickups.size(), 3u);
  std::vector<BounceCounter*> counters;
  engine.findComponents(counters);
  ASSERT_FALSE(counters.empty());
  // Counters must point at the same connector whose pending records are examined at the end;
  // otherwise that check would look in the wrong place.
  for (const BounceCounter* b : counters) EXPECT_EQ(b->conn.get(), &connector());
  std::vector<Destructible*> breakables;
  engine.findComponents(breakables);
  EXPECT_GE(breakables.size(), 3u);

  std::vector<rh::ObjectRef> loose;
  std::vector<glm::vec3> placed;
  // Held as references, not pointers, so an object that breaks while resting reads as false below
  // instead of being followed after its end.
  for (const auto* c : pickups) loose.emplace_back(c->object());
  for (const auto* c : counters) loose.emplace_back(c->object());
  for (const auto* c : breakables) loose.emplace_back(c->object());
  // Noted before time runs, since even the first steps could make a badly placed object drop or
  // slide.
  for (const rh::ObjectRef& o : loose) placed.push_back(o->transform().position());

  seconds(3.0);
  for (const Pickupable* p : pickups) EXPECT_EQ(p->bh.get(), house) << p->object().path();
  for (size_t i = 0; i < loose.size(); ++i) {
    ASSERT_TRUE(loose[i]) << "a loose object broke or vanished at rest";
    // Two hundredths of a unit leave room for contact settling, while a fall or a slide over the
    // three seconds is noticed.
    EXPECT_LT(glm::length(loose[i]->transform().position() - placed[i]), 0.02f)
        << loose[i]->path() << " does not rest where it was placed";
  }
  // Nothing bounced at rest, so loading a level sends nothing to the cloud.
  EXPECT_TRUE(connector().data().pendingRecords().empty());
  EXPECT_EQ(errorsAndWarnings(log.sink()), std::vector<std::string>{});
}

TEST_F(CampaignScene, ABumpedLooseObjectSoundsAndTheBalloonReportsItsBounce) {
  load();
  // Waits half a second beyond the pickups' warm-up, so that time is over before the ball is
  // tossed.
  seconds(Pickupable::kWarmUpSeconds + 0.5);
  const auto* house = engine.findComponent<rh::House>();
  ASSERT_NE(house, nullptr);

  // A ball tossed up sounds when it lands.
  ASSERT_NE(engine.find("LooseObjects/Ball"), nullptr);
  SceneObject& ball = *engine.find("LooseObjects/Ball");
  ASSERT_NE(ball.getComponent<Pickupable>(), nullptr);
  // A snapshot of the sources already present; a source outside this list must have been created
  // after the toss.
  std::vector<rh::AudioSource*> before;
  engine.findComponents(before);
  // At 2 units a second upwards under normal gravity the ball is back after about 0.4 seconds,
  // some 20 frames, so the limit of 40 leaves ample time.
  ball.getComponent<rh::Rigidbody>()->setVelocity({0.0f, 2.0f, 0.0f});
  // Marks the end of the clips a drop may use, leaving out the reserved ones at the back: with 8
  // clips and 2 reserved, the search covers the first 6.
  const auto playable =
      house->dropSounds.begin() +
      static_cast<std::ptrdiff_t>(house->dropSounds.size() - Pickupable::kReservedDropSounds);
  bool dropSound = false;
  for (int frame = 0; frame < 40 && !dropSound; ++frame) {  // the sounds are short: every frame
    engine.frame(kPhysicsFrame);
    std::vector<rh::AudioSource*> now;
    engine.findComponents(now);
    dropSound = std::any_of(now.begin(), now.end(), [&](const rh::AudioSource* s) {
      const bool isNew = std::find(before.begin(), before.end(), s) == before.end();
      // The search returns its own end when nothing matches, so the clip counts only if it lies
      // among the usable drop sounds.
      return isNew && s->isPlaying() &&
             std::find(house->dropSounds.begin(), playable, s->clip) != playable;
    });
  }
  EXPECT_TRUE(dropSound) << "the ball landed without a drop sound";

  // The balloon, pushed into the wall, reports the bounce.
  std::vector<BounceCounter*> counters;
  engine.findComponents(counters);
  ASSERT_FALSE(counters.empty());
  // Taken from the counter instead of by name, so the test follows whichever object carries it.
  SceneObject& balloon = counters.front()->object();
  balloon.getComponent<rh::Rigidbody>()->setVelocity({-3.0f, 0.0f, 0.0f});
  seconds(1.5);
  const std::vector<rh::CloudRecord> records = connector().data().pendingRecords();
  const bool reported = std::any_of(records.begin(), records.end(), [&](const rh::CloudRecord& r) {
    // Both the name and a value above 0.5 are needed, so a record from another object or one with
    // a zero count does not pass.
    return r.name == balloon.name() && r.value > 0.5f;
  });
  EXPECT_TRUE(reported) << "no bounce of " << balloon.path() << " was recorded";
  EXPECT_EQ(errorsAndWarnings(log.sink()), std::vector<std::string>{});
}

TEST_F(CampaignScene, AJarKnockedOffTheFridgeShattersOnTheFloor) {
  load();
  ASSERT_NE(engine.find("Breakables/JarOnFridge"), nullptr);
  SceneObject& jar = *engine.find("Breakables/JarOnFridge");
  const rh::ObjectRef jarRef(jar);
  auto* breaks = jar.getComponent<Destructible>();
  ASSERT_NE(breaks, nullptr);
  ASSERT_TRUE(breaks->fracturedTemplate);
  // The name and the lifetime are copied now because this component is destroyed together with the
  // jar.
  const std::string modelName = breaks->fracturedTemplate->name();
  const float lifetime = breaks->removeShards;

  jar.getComponent<rh::Rigidbody>()->setVelocity({0.0f, 0.0f, 1.5f});  // into the kitchen
  seconds(1.5);
  EXPECT_FALSE(jarRef) << "the jar survived the fall";
  // The fractured model is a new object that carries its template's name, which is how it is found
  // once the jar is gone.
  const rh::ObjectRef model(engine.find(modelName));
  ASSERT_TRUE(model) << "no fractured jar";
  std::vector<rh::Rigidbody*> bodies;
  model->getComponentsInChildren(bodies);
  EXPECT_GE(bodies.size(), 6u);
  for (const rh::Rigidbody* b : bodies) {
    EXPECT_NE(b->object().getComponent<rh::MeshCollider>(), nullptr) << b->object().path();
    // The pieces must lie between 0.1 below the floor and 0.5 above it, so neither hovering nor
    // sunken shards pass.
    EXPECT_LT(b->object().transform().position().y, 0.5f) << b->object().path() << " floats";
    EXPECT_GT(b->object().transform().position().y, -0.1f) << b->object().path() << " sank";
  }

  seconds(Destructible::kPiecePhysicsTime);
  // The old pointers may refer to removed bodies, so the list is emptied before the search is
  // repeated.
  bodies.clear();
  model->getComponentsInChildren(bodies);
  EXPECT_TRUE(bodies.empty()) << "the pieces keep their physics";
  // Together with the time already run this exceeds the shards' lifetime counted from the break,
  // so the model has to be gone.
  seconds(lifetime);
  EXPECT_FALSE(model) << "the pieces are never removed";
  EXPECT_EQ(errorsAndWarnings(log.sink()), std::vector<std::string>{});
}

TEST_F(CampaignScene, WhatFallsOutOfTheWorldIsRemoved) {
  load();
  const auto* kill = engine.findComponent<DESTROYER>();
  ASSERT_NE(kill, nullptr);
  const auto* volume = kill->object().getComponent<rh::BoxCollider>();
  ASSERT_NE(volume, nullptr);
  EXPECT_TRUE(volume->isTrigger());
  // Below the ground everywhere the ground reaches.
  const glm::vec3 centre = kill->object().transform().transformPoint(volume->center());
  // The collider's size is local, so it is multiplied by the object's world scale before it is
  // compared with world distances.
  const glm::vec3 size = volume->size() * kill->object().transform().lossyScale();
  // The top face is the centre plus half the height; it must lie more than one unit below zero so
  // that things resting on the ground do not touch it.
  EXPECT_LT(centre.y + size.y / 2, -1.0f);
  EXPECT_GE(size.x, 200.0f);
  EXPECT_GE(size.z, 200.0f);

  SceneObject& lost = engine.createObject("LostCrate");
  // Starts five units above the top face, well away from the middle. A free fall over that height
  // takes about one second, so the two seconds below are enough.
  lost.transform().setPosition({30.0f, centre.y + size.y / 2 + 5.0f, -40.0f});
  // The crate needs a collider to overlap the trigger and a rigid body to fall into it.
  lost.addComponent<rh::BoxCollider>();
  lost.addComponent<rh::Rigidbody>();
  const rh::ObjectRef lostRef(lost);
  seconds(2.0);
  EXPECT_FALSE(lostRef) << "an object fell through the kill volume";
}

}  // namespace
}  // namespace game::world_test
