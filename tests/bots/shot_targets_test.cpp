#include "bots/shot_targets.h"

#include <gtest/gtest.h>

#include "platform/character/character_health.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_types.h"
#include "platform/physics/sphere_collider.h"

namespace game {
namespace {

struct Character {
  rh::SceneObject* root = nullptr;
  rh::SceneObject* head = nullptr;
  rh::SceneObject* hat = nullptr;  // a collider under the head, without a body part of its own
};

Character addCharacter(rh::Engine& engine, const std::string& name, bool friendly) {
  Character c;
  c.root = &engine.createObject(name);
  c.root->addComponent<rh::CharacterHealth>()->friendly = friendly;
  c.head = &engine.createObject("Head", c.root);
  c.head->addComponent<rh::SphereCollider>();
  c.head->addComponent<rh::BodyPart>()->isHead = true;
  c.hat = &engine.createObject("Hat", c.head);
  c.hat->addComponent<rh::BoxCollider>();
  return c;
}

TEST(ShotTargets, OnlyHostileZombiesMayBeShot) {
  rh::Engine engine;
  const struct {
    const char* name;
    bool friendly;
    bool isProtected;
  } cases[] = {
      {"ZombieNPC", false, false},
      {"ZombieNPC", true, true},  // the name alone does not make a character fair game
      {"Neighbour", true, true},
      {"Bandit", false, true},  // nor does hostility: the level is lost for any other name
  };
  for (const auto& c : cases) {
    const Character character = addCharacter(engine, c.name, c.friendly);
    EXPECT_EQ(isProtectedCharacter(*character.head), c.isProtected) << c.name << c.friendly;
    EXPECT_EQ(isProtectedCharacter(*character.hat), c.isProtected) << c.name << c.friendly;
  }
  EXPECT_FALSE(isProtectedCharacter(engine.createObject("Crate")));
}

TEST(ShotTargets, HostileHeadsAreListedWhileTheirOwnersLive) {
  rh::Engine engine;
  const Character zombie = addCharacter(engine, "ZombieNPC", false);
  addCharacter(engine, "ZombieNPC", true);
  addCharacter(engine, "Neighbour", true);
  zombie.root->transform().setPosition({1, 0, 2});
  zombie.head->transform().setLocalPosition({0, 1.6f, 0});
  TargetScratch scratch;
  std::vector<ShotTarget> heads;
  collectHostileHeads(engine, scratch, heads);
  ASSERT_EQ(heads.size(), 1u);
  EXPECT_EQ(heads[0].object.get(), zombie.head);
  EXPECT_EQ(heads[0].kind, ShotTarget::Kind::Head);
  EXPECT_NEAR(glm::length(heads[0].aimPoint - glm::vec3(1, 1.6f, 2)), 0.0f, 1e-5f);

  // A hit on the hat is a hit on the head; on the body, not.
  rh::RaycastHit hit;
  hit.object = zombie.hat;
  EXPECT_TRUE(hitsTarget(hit, heads[0]));
  hit.object = zombie.root;
  EXPECT_FALSE(hitsTarget(hit, heads[0]));

  zombie.root->getComponent<rh::CharacterHealth>()->applyDamage(1000);
  heads.clear();
  collectHostileHeads(engine, scratch, heads);
  EXPECT_TRUE(heads.empty());
}

}  // namespace
}  // namespace game
