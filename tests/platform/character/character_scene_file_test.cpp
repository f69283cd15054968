// The character layer's components in a scene file: every field loads, references resolve and
// the scene plays.

#include <string>

#include "character_test_scene.h"
#include "platform/character/damageable.h"
#include "platform/character/register.h"
#include "platform/character/usable.h"
#include "platform/engine/component_type.h"
#include "platform/log/log.h"
#include "platform/ui/image.h"

namespace rh::character_test {
namespace {

// A reference names an object by its id, even where the field holds a component: the player's
// weapons field names the player object and gets its WeaponList. Several ids, such as cam and
// pick, are used before the object that defines them, so references can be resolved only once the
// objects exist. The null among the weapons keeps slot 1 empty, which puts the pistol at index 2,
// the value of its weaponNumber and of firstWeapon. The mask 4294967295 is 2^32 - 1, all 32 bits
// set.
const char* const kScene = R"({"objects": [
  {"name": "Floor", "position": [0, -0.5, 0],
   "components": [{"type": "BoxCollider", "fields": {"size": [40, 1, 40]}}]},
  {"name": "Player", "id": "player", "tag": "Player", "position": [0, 1, 0],
   "components": [
     {"type": "CharacterMover", "fields": {"height": 2, "radius": 0.4}},
     {"type": "Walker", "fields": {"walkSpeed": 2.5, "sprintSpeed": 6, "jumpSpeed": 4,
        "gravity": 12, "playerHeightModifier": 0.1, "lookSensitivity": 3, "minPitch": -60,
        "maxPitch": 70, "cameraPivot": {"ref": "cam"}, "inputEnabled": true}},
     {"type": "PlayerCharacter", "fields": {"hitPoints": 80, "maxHitPoints": 120,
        "invulnerable": false, "weapons": {"ref": "player"}, "cameraObject": {"ref": "cam"},
        "pickButton": {"ref": "pick"}, "useDistance": 3, "useMask": 4294967295,
        "zoomFieldOfView": 20}},
     {"type": "WeaponList", "fields": {"weapons": [{"ref": "rifle"}, null, {"ref": "pistol"}],
        "firstWeapon": 2, "zoomOverlay": {"ref": "scope"}}}],
   "children": [
     {"name": "Camera", "id": "cam", "tag": "MainCamera", "position": [0, 0.6, 0],
      "components": [{"type": "Camera"}],
      "children": [
        {"name": "Rifle", "id": "rifle", "components": [{"type": "Weapon", "fields": {
           "weaponNumber": 0, "displayName": "Rifle", "damage": 12, "range": 80, "fireRate": 8,
           "magazineSize": 25, "ammoInMagazine": 25, "reserveAmmo": 75, "reloadTime": 2,
           "automatic": true, "headShotMultiplier": 3, "cameraObject": {"ref": "cam"},
           "hitMask": 4294967295, "fireSound": "shot"}}]},
        {"name": "Pistol", "id": "pistol", "components": [{"type": "Weapon", "fields": {
           "weaponNumber": 2, "damage": 25, "cameraObject": {"ref": "cam"}}}]}]}]},
  {"name": "HUD", "children": [
     {"name": "PickButton", "id": "pick", "active": false},
     {"name": "Scope", "id": "scope", "components": [{"type": "Image"}]}]},
  {"name": "Path", "id": "path", "components": [{"type": "WaypointGroup"}],
   "children": [{"name": "P0", "position": [3, 0, 8]}, {"name": "P1", "position": [-3, 0, 8]}]},
  {"name": "Neighbour", "id": "npc", "position": [0, 0, 8],
   "components": [
     {"type": "CharacterHealth", "fields": {"hitPoints": 40, "friendly": true,
        "fallOverOnDeath": false}},
     {"type": "NpcAi", "fields": {"waypoints": {"ref": "path"}, "walkSpeed": 1,
        "loopWaypoints": false, "arriveDistance": 0.2, "gravity": 9, "attackRange": 3,
        "attackDamage": 7, "attackInterval": 2, "canAttack": false, "needsLineOfSight": true,
        "eyeHeight": 1.5, "sightMask": 4294967295, "target": {"ref": "player"}}}],
   "children": [
     {"name": "Head", "position": [0, 1.6, 0], "components": [
        {"type": "SphereCollider", "fields": {"radius": 0.2}},
        {"type": "BodyPart", "fields": {"isHead": true, "damageMultiplier": 1.5,
           "owner": {"ref": "npc"}}}]}]},
  {"name": "Crate", "position": [2, 0.5, 0], "components": [
     {"type": "BoxCollider"},
     {"type": "Damageable", "fields": {"hitPoints": 30, "destroyWhenBroken": false}},
     {"type": "Usable", "fields": {"prompt": "Open"}}]}
]})";

// Registration happens in the constructor, so the component names are known before a test body
// loads a scene. Engine, input and cleared hooks come from the base.
class CharacterSceneFile : public CharacterScene {
 protected:
  // Until the engine's start-up names this layer's types itself, the tests do.
  CharacterSceneFile() { registerCharacterComponents(); }
};

TEST_F(CharacterSceneFile, EveryTypeIsRegisteredUnderItsClassName) {
  for (const char* name : {"PlayerCharacter", "Walker", "Usable", "WeaponList", "Weapon",
                           "CharacterHealth", "BodyPart", "Damageable", "WaypointGroup", "NpcAi"}) {
    EXPECT_NE(ComponentRegistry::find(name), nullptr) << name;
  }
}

TEST_F(CharacterSceneFile, ASceneLoadsWithItsFieldsAndPlays) {
  // The capture opens before the load, so warnings from loading as well as from the frames count
  // in the check for an empty log at the end.
  ScopedLogCapture log;
  ASSERT_TRUE(engine.loadSceneFromText("Characters", kScene));
  SceneObject* playerObject = engine.find("Player");
  ASSERT_NE(playerObject, nullptr);
  auto* player = playerObject->getComponent<PlayerCharacter>();
  auto* walker = playerObject->getComponent<Walker>();
  auto* list = playerObject->getComponent<WeaponList>();
  SceneObject* cam = engine.find("Player/Camera");
  ASSERT_TRUE(player && walker && list && cam);
  EXPECT_FLOAT_EQ(player->hitPoints, 80);
  EXPECT_FLOAT_EQ(player->maxHitPoints, 120);
  EXPECT_EQ(player->weapons.get(), list);
  EXPECT_EQ(player->cameraObject.get(), cam);
  // The button starts inactive, so the reference must reach an inactive object and the lookup here
  // must include those.
  EXPECT_EQ(player->pickButton.get(), engine.findIncludingInactive("PickButton"));
  EXPECT_FLOAT_EQ(player->useDistance, 3);
  EXPECT_FLOAT_EQ(player->zoomFieldOfView, 20);
  EXPECT_FLOAT_EQ(walker->sprintSpeed, 6);
  EXPECT_FLOAT_EQ(walker->playerHeightModifier, 0.1f);
  EXPECT_FLOAT_EQ(walker->minPitch, -60);
  EXPECT_EQ(walker->cameraPivot.get(), cam);

  // Three slots, not two: the null entry is kept as an empty reference, so later weapons do not
  // move down.
  ASSERT_EQ(list->weapons.size(), 3u);
  EXPECT_FALSE(list->weapons[1]);
  Weapon* rifle = list->weapons[0].get();
  Weapon* pistol = list->weapons[2].get();
  ASSERT_TRUE(rifle && pistol);
  EXPECT_EQ(rifle->displayName, "Rifle");
  EXPECT_FLOAT_EQ(rifle->damage, 12);
  EXPECT_FLOAT_EQ(rifle->fireRate, 8);
  EXPECT_EQ(rifle->reserveAmmo, 75);
  EXPECT_TRUE(rifle->automatic);
  EXPECT_FLOAT_EQ(rifle->headShotMultiplier, 3);
  EXPECT_EQ(rifle->cameraObject.get(), cam);
  ASSERT_TRUE(rifle->fireSound);
  EXPECT_EQ(rifle->fireSound->name(), "shot");
  // This lookup relies on Scope still being active; after the first frames the overlay is hidden.
  EXPECT_EQ(list->zoomOverlay.get(), engine.find("HUD/Scope")->getComponent<Image>());

  SceneObject* npcObject = engine.find("Neighbour");
  auto* health = npcObject->getComponent<CharacterHealth>();
  auto* ai = npcObject->getComponent<NpcAi>();
  ASSERT_TRUE(health && ai);
  EXPECT_TRUE(health->friendly);
  EXPECT_FALSE(ai->canAttack);
  EXPECT_FLOAT_EQ(ai->attackDamage, 7);
  EXPECT_EQ(ai->target.get(), player);
  EXPECT_EQ(ai->waypoints.get(), engine.find("Path")->getComponent<WaypointGroup>());
  EXPECT_EQ(engine.find("Neighbour/Head")->getComponent<BodyPart>()->owner.get(), health);
  EXPECT_EQ(engine.find("Crate")->getComponent<Usable>()->prompt, "Open");

  // It plays: the first weapon is out, the NPC walks, a head shot lands.
  engine.runFrames(3, kDt);
  // firstWeapon is 2, so the pistol is drawn though the rifle sits at slot 0. The rifle's object
  // is switched off, and so is the zoom overlay, as nobody is zooming.
  EXPECT_EQ(list->current(), pistol);
  EXPECT_FALSE(rifle->object().activeSelf());
  EXPECT_FALSE(engine.findIncludingInactive("Scope")->activeSelf());
  // It starts at x = 0 and its first waypoint lies at x = 3, so a changed x shows that it walks;
  // three frames at 1 m/s give at most 0.05 m.
  EXPECT_NE(npcObject->transform().position().x, 0.0f);
  // Aimed only after the frames, because the head has moved along with the NPC.
  cam->transform().lookAt(engine.find("Neighbour/Head")->transform().position());
  ASSERT_TRUE(pistol->fire());
  // Damage 25, times the head part's 1.5, times 2 for a head shot by a weapon whose fields set no
  // multiplier, is 75. So 40 becomes -35: hit points are not held at zero, and friendly does not
  // shield the NPC.
  EXPECT_FLOAT_EQ(health->hitPoints, 40 - 25 * 1.5f * 2);
  EXPECT_TRUE(health->isDead());
  // The weapon number 2 matches its slot, so nothing was worth a warning.
  EXPECT_EQ(log->entries().size(), 0u) << log->entries().front().text;
}

TEST_F(CharacterSceneFile, AWeaponNumberOutOfItsSlotIsPointedOut) {
  engine.createObject("Floor");
  PlayerRig rig = addPlayer();
  // The rig put the pistol at index 1; changing only its number afterwards makes the two disagree.
  // This must come before the first frame, which is where the warning is expected.
  rig.pistol->weaponNumber = 5;
  ScopedLogCapture log;
  engine.frame(kDt);
  EXPECT_TRUE(log->containsSubstring("weapon \"Pistol\" has number 5 but sits at 1"));
}

}  // namespace
}  // namespace rh::character_test
