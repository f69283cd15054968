// Neighbours calling the police through the NPC AI's attack hook, and the police's way path.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/character/character_hooks.h"
#include "platform/character/npc_ai.h"
#include "platform/character/player_character.h"
#include "platform/engine/engine.h"
#include "platform/log/log.h"
#include "world/police_way_path.h"
#include "world/spawn_police.h"

namespace game {
namespace {

// Checks that an attack by a neighbour switches on the next police model, and that the way path
// opens the house and hands out waypoints. An attack goes through the onNpcAttack hook to the
// SpawnPolice on the attacking NPC, which uses the shared policeModelCount as the index of the
// model to switch on and then raises it, up to three. That count is static and outlives each
// engine, so the fixture resets it before and after each test. The police models must exist before
// addNeighbour is called, because it copies the list as it stands. The way path tests use engines
// of their own.
class PoliceCallTest : public ::testing::Test {
 protected:
  static constexpr int kPoliceModels = 4;  // one more than may ever come

  PoliceCallTest() {
    // Starts from empty hooks, so the handler installed below is the one under test and wraps
    // nothing else.
    rh::CharacterHooks::of(engine) = rh::CharacterHooks{};
    SpawnPolice::resetPoliceModelCount();
    installPoliceCalls(engine);
    for (int i = 0; i < kPoliceModels; ++i) {
      rh::SceneObject& p = engine.createObject("Police" + std::to_string(i));
      p.addComponent<rh::NpcAi>();
      // The models start switched off, so an active one means that a call brought it.
      p.setActive(false);
      police.push_back(&p);
    }
  }
  // The static count would otherwise carry over into whatever test runs next in this process.
  ~PoliceCallTest() override { SpawnPolice::resetPoliceModelCount(); }

  // Each neighbour gets the same full list in the same order. Which model a call brings therefore
  // depends on the shared count, not on the neighbour.
  rh::NpcAi& addNeighbour(const std::string& name, bool isPolice = false) {
    rh::SceneObject& o = engine.createObject(name);
    rh::NpcAi* ai = o.addComponent<rh::NpcAi>();
    SpawnPolice* caller = o.addComponent<SpawnPolice>();
    caller->isPolice = isPolice;
    for (rh::SceneObject* p : police) caller->policeModels.emplace_back(p);
    return *ai;
  }

  // Calls the hook directly, so a test decides exactly who attacks and how often without running
  // the AI.
  void attack(rh::NpcAi& npc) { rh::CharacterHooks::of(engine).onNpcAttack(npc); }

  std::vector<bool> policeActive() const {
    std::vector<bool> out;
    for (const rh::SceneObject* p : police) out.push_back(p->activeSelf());
    return out;
  }

  rh::Engine engine;
  std::vector<rh::SceneObject*> police;
};

TEST_F(PoliceCallTest, FourNeighboursBringThreePoliceAndTheFourthIsRefused) {
  rh::ScopedLogCapture log;
  std::vector<rh::NpcAi*> neighbours;
  for (int i = 0; i < 4; ++i) neighbours.push_back(&addNeighbour("Neighbour" + std::to_string(i)));

  // Row i is the state after neighbour i has attacked. The first call finds the count at 0 and
  // switches on model 0, the third finds 2 and switches on model 2, and the fourth finds 3 and
  // changes nothing.
  const std::vector<std::vector<bool>> expected = {{true, false, false, false},
                                                   {true, true, false, false},
                                                   {true, true, true, false},
                                                   {true, true, true, false}};
  for (size_t i = 0; i < neighbours.size(); ++i) {
    attack(*neighbours[i]);
    EXPECT_EQ(policeActive(), expected[i]) << "after neighbour " << i;
  }
  EXPECT_EQ(SpawnPolice::policeModelCount, 3);
  // The message is logged once per accepted call, so the refused fourth neighbour adds none.
  EXPECT_EQ(log->count("working"), 3);
  const SpawnPolice* refused = neighbours[3]->object().getComponent<SpawnPolice>();
  EXPECT_FALSE(refused->spawnNewPolice);
  EXPECT_FALSE(refused->policeSpawned);
  const SpawnPolice* first = neighbours[0]->object().getComponent<SpawnPolice>();
  EXPECT_TRUE(first->spawnNewPolice);
  EXPECT_TRUE(first->policeSpawned);
}

TEST_F(PoliceCallTest, ANeighbourCallsOnlyOnItsFirstAttack) {
  rh::NpcAi& neighbour = addNeighbour("Neighbour");
  // Five attacks would be enough to reach the limit of three if each one counted as a call.
  for (int i = 0; i < 5; ++i) attack(neighbour);
  EXPECT_EQ(SpawnPolice::policeModelCount, 1);
  EXPECT_EQ(policeActive(), (std::vector<bool>{true, false, false, false}));
}

TEST_F(PoliceCallTest, PoliceAndNpcsWithoutSpawnPoliceNeverCall) {
  // The policeman carries the full list of models, so it is the isPolice flag that holds him back.
  // The bystander has no SpawnPolice at all, which the hook has to cope with.
  rh::NpcAi& policeman = addNeighbour("Policeman", /*isPolice=*/true);
  rh::NpcAi* bare = engine.createObject("Bystander").addComponent<rh::NpcAi>();
  for (int i = 0; i < 3; ++i) {
    attack(policeman);
    attack(*bare);
  }
  EXPECT_EQ(SpawnPolice::policeModelCount, 0);
  EXPECT_EQ(policeActive(), (std::vector<bool>(kPoliceModels, false)));
  EXPECT_FALSE(policeman.object().getComponent<SpawnPolice>()->spawnNewPolice);
}

// What the HUD does when the player's hit points run out or on a replay: police off, count 0.
TEST_F(PoliceCallTest, AfterAResetTheNextAttackCallsTheFirstPoliceModelAgain) {
  for (int i = 0; i < 3; ++i) attack(addNeighbour("Neighbour" + std::to_string(i)));
  ASSERT_EQ(SpawnPolice::policeModelCount, 3);
  for (rh::SceneObject* p : police) p->setActive(false);
  SpawnPolice::resetPoliceModelCount();
  EXPECT_EQ(SpawnPolice::policeModelCount, 0);

  // A new neighbour has to attack here, because the first three have already used the one call
  // each may make.
  attack(addNeighbour("Latecomer"));
  EXPECT_EQ(policeActive(), (std::vector<bool>{true, false, false, false}));
  EXPECT_EQ(SpawnPolice::policeModelCount, 1);
}

TEST_F(PoliceCallTest, AShortPoliceListWarnsInsteadOfCrashing) {
  rh::ScopedLogCapture log;
  rh::NpcAi& neighbour = addNeighbour("Neighbour");
  neighbour.object().getComponent<SpawnPolice>()->policeModels.resize(1);
  // Set by hand to an index below the limit of three but past the end of the list, which now has
  // one entry. The call is accepted, finds no model, and still uses up a place, so the count ends
  // at 3.
  SpawnPolice::policeModelCount = 2;
  attack(neighbour);
  EXPECT_TRUE(log->contains("working"));
  EXPECT_TRUE(log->containsSubstring("no police model at index 2"));
  EXPECT_EQ(SpawnPolice::policeModelCount, 3);
}

TEST_F(PoliceCallTest, InstallingKeepsThePreviousHandlerAndNeverDoublesItself) {
  int previousCalls = 0;
  // This assignment also drops the handler the constructor installed. The next install must
  // therefore wrap this one, and the install after it must leave things as they are.
  rh::CharacterHooks::of(engine).onNpcAttack = [&](rh::NpcAi&) { ++previousCalls; };
  installPoliceCalls(engine);
  installPoliceCalls(engine);
  attack(addNeighbour("A"));
  attack(addNeighbour("B"));
  EXPECT_EQ(previousCalls, 2);
  EXPECT_EQ(SpawnPolice::policeModelCount, 2);
}

// The real NPC AI: its attack routine reaches the police call through the hook.
TEST_F(PoliceCallTest, TheNpcAiCallsThePoliceWhenItAttacksThePlayer) {
  rh::SceneObject& player = engine.createObject("Player");
  player.setTag("Player");
  player.addComponent<rh::PlayerCharacter>();
  rh::NpcAi& neighbour = addNeighbour("Neighbour");
  // With no line of sight needed and the player 2 units away, the attack depends on range and
  // interval alone.
  neighbour.needsLineOfSight = false;
  neighbour.attackInterval = 0.1f;
  neighbour.transform().setPosition({0, 0, 2});
  // Steps of 0.05 s against an interval of 0.1 s leave ample time for three attacks in 30 frames,
  // and the frame limit ends the loop if they never come.
  for (int i = 0; i < 30 && neighbour.attackCount() < 3; ++i) engine.frame(0.05);
  ASSERT_GE(neighbour.attackCount(), 3);
  // Three or more attacks by the same neighbour still make one call.
  EXPECT_EQ(SpawnPolice::policeModelCount, 1);
  EXPECT_TRUE(police[0]->activeSelf());
  EXPECT_FALSE(police[1]->activeSelf());
}

TEST(PoliceWayPathTest, OpensTheHouseAndGivesEveryPolicemanTheWaypoints) {
  rh::Engine engine;
  rh::SceneObject& obstacle = engine.createObject("Obstacle");
  rh::SceneObject& find = engine.createObject("HouseFind");
  rh::SceneObject& interior = engine.createObject("HouseInterior");
  // The starting states are the opposite of the expected ones, so each of the three objects has to
  // be changed by the path.
  find.setActive(false);
  interior.setActive(false);
  rh::WaypointGroup* group = engine.createObject("Way").addComponent<rh::WaypointGroup>();

  std::vector<rh::NpcAi*> ais;
  PoliceWayPath* path = engine.createObject("PoliceWayPath").addComponent<PoliceWayPath>();
  for (int i = 0; i < 3; ++i) {
    rh::SceneObject& p = engine.createObject("Police" + std::to_string(i));
    // The AI may sit on a child of the police object.
    rh::SceneObject& body = i == 2 ? engine.createObject("Body", &p) : p;
    ais.push_back(body.addComponent<rh::NpcAi>());
    // Switched off before the first frame, so the path has to find the AI on inactive objects, and
    // for the third one on a child as well.
    p.setActive(false);
    path->policeModels.emplace_back(&p);
  }
  // An object without an AI and an empty entry follow the real ones; neither may stop the path
  // from doing the rest of its work.
  rh::SceneObject& noAi = engine.createObject("Dummy");
  path->policeModels.emplace_back(&noAi);
  path->policeModels.emplace_back(nullptr);
  path->houseObstacle = &obstacle;
  path->houseFind = &find;
  path->houseInterior = &interior;
  path->wayPoint = group;

  rh::ScopedLogCapture log;
  engine.frame(0.02);
  EXPECT_FALSE(obstacle.activeSelf());
  EXPECT_TRUE(find.activeSelf());
  EXPECT_TRUE(interior.activeSelf());
  for (const rh::NpcAi* ai : ais) {
    EXPECT_EQ(ai->waypoints.get(), group) << ai->object().name();
    // Asked of the hierarchy because the third AI sits on a child that is itself active and is off
    // only through its parent.
    EXPECT_FALSE(ai->object().activeInHierarchy()) << "the police stay off until called";
  }
  EXPECT_TRUE(log->containsSubstring("\"Dummy\" has no NpcAi"));
}

TEST(PoliceWayPathTest, UnsetHouseObjectsAreSkipped) {
  rh::Engine engine;
  engine.createObject("PoliceWayPath").addComponent<PoliceWayPath>();
  rh::ScopedLogCapture log;
  // Two frames, so that the path is also updated after the frame in which it starts.
  engine.runFrames(2, 0.02);
  for (const auto& e : log->entries()) EXPECT_NE(e.level, rh::LogLevel::Error) << e.text;
}

}  // namespace
}  // namespace game
