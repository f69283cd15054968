// The fire ray and what a hit does: nearest collider within range and mask, damage through
// body parts, head shots, deaths, the "Damage" message and the order of the reports.

#include <string>
#include <vector>

#include "character_test_scene.h"
#include "platform/character/damageable.h"
#include "platform/log/log.h"
#include "platform/media/audio_source.h"

namespace rh::character_test {
namespace {

class WeaponFire : public CharacterScene {
 protected:
  void SetUp() override {
    addFloor();
    rig = addPlayer();
    npc = addNpc({0, 0, 10});
    engine.runFrames(3, kDt);
  }
  // Fires the current weapon once, a frame after the previous shot's cool-down has passed.
  bool shoot() {
    engine.runFrames(40, kDt);
    return rig.list->current()->fire();
  }
  PlayerRig rig;
  NpcRig npc;
};

struct RayCase {
  const char* name;
  bool wall;  // a wall at z = 5, between the player and the NPC at z = 10
  int wallLayer;
  float range;
  uint32_t mask;
  const char* struck;  // object the ray should strike, "" for none
};

TEST_F(WeaponFire, TheRayStrikesTheNearestColliderWithinRangeAndMask) {
  const RayCase cases[] = {
      {"nothing between: the NPC's head", false, 0, 100, kAllLayers, "NpcHead"},
      {"a wall in front hides the NPC", true, 0, 100, kAllLayers, "Wall"},
      {"the NPC beyond the range", false, 0, 9.5f, kAllLayers, ""},
      {"the NPC just within the range", false, 0, 9.9f, kAllLayers, "NpcHead"},
      {"a wall on a masked-out layer is passed", true, 5, 100, ~(1u << 5), "NpcHead"},
      {"a wall on a masked-in layer stops it", true, 5, 100, 1u << 5, "Wall"},
      {"a mask of no layers hits nothing", true, 0, 100, 0u, ""},
  };
  for (const RayCase& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject* wall = nullptr;
    if (c.wall) {
      wall = &addBox("Wall", {0, 1.5f, 5}, {4, 3, 0.2f});
      wall->setLayer(c.wallLayer);
    }
    Weapon* rifle = rig.rifle;
    rifle->range = c.range;
    rifle->hitMask = c.mask;
    aimAt(rig, npc.head->transform().position());
    std::string struck;
    CharacterHooks::of(engine).onWeaponHit = [&](Weapon& w, const RaycastHit& hit) {
      EXPECT_EQ(&w, rifle);
      struck = hit.object ? hit.object->name() : "?";
    };
    ASSERT_TRUE(shoot());
    EXPECT_EQ(struck, c.struck);
    if (wall) engine.destroy(*wall);
    engine.frame(kDt);
  }
}

TEST_F(WeaponFire, TheShootersOwnCapsuleAndWeaponsAreNeverHit) {
  // A collider on the weapon model, right in front of the camera, on a layer the capsule does
  // not collide with (else it would push the player away).
  SceneObject& model =
      addBox("RifleModel", rig.camera->transform().position() + glm::vec3(0, 0, 0.5f),
             {0.1f, 0.1f, 0.6f}, &rig.rifle->object());
  model.setLayer(9);
  rig.mover->setCollisionMask(~(1u << 9));
  aimAt(rig, {0, kEyeHeight, 30});  // past the NPC's side: nothing but the player itself
  npc.root->transform().setPosition({3, 0, 10});
  int hits = 0;
  CharacterHooks::of(engine).onWeaponHit = [&](Weapon&, const RaycastHit&) { ++hits; };
  ASSERT_TRUE(shoot());
  EXPECT_EQ(hits, 0);
  // The same ray without the player's own colliders in the way of a real target does hit.
  npc.root->transform().setPosition({0, 0, 10});
  aimAt(rig, npc.head->transform().position());
  ASSERT_TRUE(shoot());
  EXPECT_EQ(hits, 1);
}

struct DamageCase {
  const char* name;
  bool head;
  float partMultiplier;
  float headShotMultiplier;
  float expectedHitPoints;
  int expectedHeadShots;
};

TEST_F(WeaponFire, BodyPartsScaleTheDamageAndHeadsCountAsHeadShots) {
  const DamageCase cases[] = {
      {"body, plain", false, 1.0f, 2.0f, 90.0f, 0},
      {"body, armoured limb", false, 0.5f, 2.0f, 95.0f, 0},
      {"head, default multiplier", true, 1.0f, 2.0f, 80.0f, 1},
      {"head with its own multiplier too", true, 1.5f, 3.0f, 55.0f, 1},
  };
  for (const DamageCase& c : cases) {
    SCOPED_TRACE(c.name);
    NpcRig target = addNpc({0, 0, 10}, std::string("Target") + (c.head ? "H" : "B"));
    npc.root->setActive(false);
    (c.head ? target.headPart : target.bodyPart)->damageMultiplier = c.partMultiplier;
    rig.rifle->headShotMultiplier = c.headShotMultiplier;
    int headShots = 0;
    CharacterHooks::of(engine).onHeadShot = [&](CharacterHealth& h) {
      EXPECT_EQ(&h, target.health);
      ++headShots;
    };
    aimAt(rig, (c.head ? target.head : target.body)->transform().position());
    ASSERT_TRUE(shoot());
    EXPECT_FLOAT_EQ(target.health->hitPoints, c.expectedHitPoints);
    EXPECT_EQ(target.health->lastHitWasHead(), c.head);
    EXPECT_EQ(headShots, c.expectedHeadShots);
    engine.destroy(*target.root);
    npc.root->setActive(true);
  }
}

TEST_F(WeaponFire, EachHeadHitReportsOneHeadShotAndTheDeathIsReportedOnce) {
  npc.health->hitPoints = 50;  // the rifle's head shot does 20: dead on the third
  std::vector<std::string> reports;
  CharacterHooks& hooks = CharacterHooks::of(engine);
  hooks.onHeadShot = [&](CharacterHealth&) { reports.push_back("head shot"); };
  hooks.onCharacterDied = [&](CharacterHealth& h) {
    EXPECT_EQ(&h, npc.health);
    reports.push_back("died");
  };
  hooks.onWeaponHit = [&](Weapon&, const RaycastHit&) {
    // The game's hit handling runs after the layer's own damage handling.
    reports.push_back("hit " + std::to_string(static_cast<int>(npc.health->hitPoints)));
  };
  aimAt(rig, npc.head->transform().position());
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(shoot());
  const std::vector<std::string> expected = {"head shot", "hit 30", "head shot", "hit 10",
                                             "head shot", "died",   "hit -10"};
  EXPECT_EQ(reports, expected);
  EXPECT_TRUE(npc.health->isDead());
}

TEST_F(WeaponFire, ADeadCharacterTakesNoDamageAndScoresNoHeadShots) {
  npc.health->hitPoints = 20;
  int headShots = 0, deaths = 0, hits = 0;
  CharacterHooks& hooks = CharacterHooks::of(engine);
  hooks.onHeadShot = [&](CharacterHealth&) { ++headShots; };
  hooks.onCharacterDied = [&](CharacterHealth&) { ++deaths; };
  hooks.onWeaponHit = [&](Weapon&, const RaycastHit&) { ++hits; };
  const glm::vec3 headBefore = npc.head->transform().position();
  aimAt(rig, headBefore);
  ASSERT_TRUE(shoot());
  EXPECT_TRUE(npc.health->isDead());
  // It lies on its back now; shoot at where its head went.
  EXPECT_LT(npc.head->transform().position().y, 0.5f);
  aimAt(rig, npc.head->transform().position());
  ASSERT_TRUE(shoot());
  ASSERT_TRUE(shoot());
  EXPECT_EQ(deaths, 1);
  EXPECT_EQ(headShots, 1);
  EXPECT_EQ(hits, 3) << "hits on the body are still reported to the game";
  EXPECT_FLOAT_EQ(npc.health->hitPoints, 0.0f);
}

TEST_F(WeaponFire, ADeathHandlerMayDestroyTheCharacter) {
  npc.health->hitPoints = 5;
  CharacterHooks::of(engine).onCharacterDied = [&](CharacterHealth& h) {
    engine.destroy(h.object());
  };
  aimAt(rig, npc.head->transform().position());
  ASSERT_TRUE(shoot());
  engine.runFrames(3, kDt);
  EXPECT_EQ(engine.find("Npc"), nullptr);
  EXPECT_TRUE(shoot()) << "shooting on into the empty space";
}

TEST_F(WeaponFire, OnlyThePlayersShotsScoreHeadShots) {
  // A weapon on its own, not carried by the player, aimed at the head from the side.
  SceneObject& turret = engine.createObject("Turret");
  turret.transform().setPosition({-5, kEyeHeight, 10});
  turret.transform().lookAt(npc.head->transform().position());
  Weapon* gun = turret.addComponent<Weapon>();
  int headShots = 0;
  CharacterHooks::of(engine).onHeadShot = [&](CharacterHealth&) { ++headShots; };
  engine.frame(kDt);
  ASSERT_TRUE(gun->fire());
  EXPECT_FLOAT_EQ(npc.health->hitPoints, 80.0f);
  EXPECT_EQ(headShots, 0);
}

TEST_F(WeaponFire, CharactersWithoutBodyPartsTakePlainDamage) {
  npc.root->setActive(false);
  SceneObject& dummy = addBox("Dummy", {0, 1, 6}, {1, 2, 1});
  CharacterHealth* health = dummy.addComponent<CharacterHealth>();
  int headShots = 0;
  CharacterHooks::of(engine).onHeadShot = [&](CharacterHealth&) { ++headShots; };
  aimAt(rig, {0, 1, 6});
  rig.list->selectWeapon(1);
  ASSERT_TRUE(shoot());
  EXPECT_FLOAT_EQ(health->hitPoints, 80.0f);
  EXPECT_EQ(headShots, 0);
}

TEST_F(WeaponFire, TheDamageMessageGoesUpFromTheStruckObject) {
  npc.root->setActive(false);
  // The damageable sits on the parent; the struck collider is its child.
  SceneObject& crate = engine.createObject("Crate");
  crate.transform().setPosition({0, kEyeHeight, 4});
  Damageable* damageable = crate.addComponent<Damageable>();
  damageable->hitPoints = 15;
  addBox("CrateLid", {0, kEyeHeight, 4}, {1, 1, 1}, &crate);
  bool brokenWhenReported = false;
  CharacterHooks::of(engine).onWeaponHit = [&](Weapon&, const RaycastHit&) {
    brokenWhenReported = damageable->isBroken();
  };
  aimAt(rig, {0, kEyeHeight, 4});
  ASSERT_TRUE(shoot());
  EXPECT_FLOAT_EQ(damageable->hitPoints, 5.0f) << "the message carries the weapon's damage";
  EXPECT_FALSE(damageable->isBroken());
  ASSERT_TRUE(shoot());
  EXPECT_TRUE(brokenWhenReported) << "the message is answered before the game hears of the hit";
  engine.frame(kDt);
  EXPECT_EQ(engine.find("Crate"), nullptr) << "a broken damageable is destroyed";
}

TEST_F(WeaponFire, AShotPlaysTheFireSoundOnTheWeaponsAudioSource) {
  AudioSource* source = rig.rifle->object().addComponent<AudioSource>();
  rig.rifle->fireSound = AudioClip::silent("shot", 0.5f);
  engine.frame(kDt);
  EXPECT_FALSE(source->isPlaying());
  ASSERT_TRUE(shoot());
  EXPECT_TRUE(source->isPlaying());
}

TEST_F(WeaponFire, CurrentPlayerWeaponFollowsTheSelection) {
  EXPECT_EQ(Weapon::currentPlayerWeapon(engine), rig.rifle);
  rig.list->selectWeapon(1);
  EXPECT_EQ(Weapon::currentPlayerWeapon(engine), rig.pistol);
  rig.root->setTag("Untagged");
  EXPECT_EQ(Weapon::currentPlayerWeapon(engine), rig.pistol) << "found without the tag too";
}

}  // namespace
}  // namespace rh::character_test
