// The player's own controls on the weapon list: switching by number keys, wheel and button
// through the carried weapons, the quick melee strike and the grenade throw.

#include <vector>

#include "character_test_scene.h"
#include "platform/character/hand_grenade.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"

namespace rh::character_test {
namespace {

// Plays the player's controls through simulated input and checks what the weapon list makes of
// them. The fixture holds the rifle as weapon 0, the pistol as 1 and a knife as 3, and runs one
// frame so that the rifle is out when a test begins. Taps press for one frame and release for
// another, so a repeated tap counts as a new press. The second fixture gives the list a grenade
// template and two grenades, then counts the copies in the scene and the reported remainders.
class WeaponSwitching : public CharacterScene {
 protected:
  void SetUp() override {
    addFloor();
    rig = addPlayer();
    knife = addExtraWeapon("Knife", 3);
    knife->range = 2.0f;
    knife->damage = 45.0f;
    // Entries are weapon numbers and their order is the key order: key 1 takes carried[0], weapon
    // 1, and key 2 takes carried[1], weapon 0. The knife is in the list but not in here.
    rig.list->carried = {1, 0};  // the pistol first, then the rifle
    rig.list->meleeWeapon = 3;
    rig.list->firstWeapon = 0;
    engine.frame(kDt);
  }
  // Adds a weapon under the camera and puts it in the slot of its number. The list is resized to
  // number + 1, so 3 gives four slots with slot 2 empty; a number below the current last slot
  // would cut weapons off the end. The weapon starts inactive, because the list shows just the
  // current one.
  Weapon* addExtraWeapon(const std::string& name, int number) {
    SceneObject& o = engine.createObject(name, rig.camera);
    Weapon* w = o.addComponent<Weapon>();
    w->weaponNumber = number;
    w->cameraObject = rig.camera;
    w->magazineSize = w->ammoInMagazine = 99;
    rig.list->weapons.resize(static_cast<size_t>(number) + 1);
    rig.list->weapons[static_cast<size_t>(number)] = w;
    o.setActive(false);
    return w;
  }
  void tapKey(KeyCode key) {
    input.pressKey(key);
    engine.frame(kDt);
    input.releaseKey(key);
    engine.frame(kDt);
  }
  void tapButton(const char* name) {
    input.press(name);
    engine.frame(kDt);
    input.release(name);
    engine.frame(kDt);
  }
  // Two frames run, yet the tests expect one step for one call.
  void scroll(float amount) {
    input.setAxis("Mouse ScrollWheel", amount);
    engine.frame(kDt);
    engine.frame(kDt);
  }
  PlayerRig rig;
  Weapon* knife = nullptr;
};

TEST_F(WeaponSwitching, NumberKeysPickTheCarriedWeaponsInOrder) {
  tapKey(KeyCode::Alpha1);
  EXPECT_EQ(rig.list->currentWeapon(), 1);
  tapKey(KeyCode::Alpha2);
  EXPECT_EQ(rig.list->currentWeapon(), 0);
  // Keys past the carried weapons, and the knife (not carried), change nothing.
  tapKey(KeyCode::Alpha3);
  tapKey(KeyCode::Alpha4);
  EXPECT_EQ(rig.list->currentWeapon(), 0);
  EXPECT_TRUE(rig.rifle->object().activeSelf());
  EXPECT_FALSE(rig.pistol->object().activeSelf());
}

TEST_F(WeaponSwitching, WheelAndButtonStepThroughTheCarriedWeaponsAndWrap) {
  rig.list->carried = {0, 1, 3};
  struct Step {
    const char* how;
    int expected;
  };
  // Starts at weapon 0. The button goes forward through 1 and 3 and back to 0; wheel down also
  // goes forward, to 1; wheel up goes back to 0 and then wraps to the last one, 3.
  const Step steps[] = {{"button", 1},     {"button", 3},   {"button", 0},  // wraps round
                        {"wheel down", 1}, {"wheel up", 0}, {"wheel up", 3}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.how);
    // As a std::string, because comparing the const char* values would compare addresses.
    const std::string how = s.how;
    if (how == "button") tapButton("NextWeapon");
    if (how == "wheel down") scroll(-0.1f);
    if (how == "wheel up") scroll(0.1f);
    EXPECT_EQ(rig.list->currentWeapon(), s.expected);
  }
}

TEST_F(WeaponSwitching, NothingSwitchesWhileFrozenDeadOrWithoutCarriedWeapons) {
  engine.setTimeScale(0.0f);
  tapKey(KeyCode::Alpha1);
  tapButton("NextWeapon");
  EXPECT_EQ(rig.list->currentWeapon(), 0) << "frozen";
  // Time runs again before the next part, and the carried list is refilled before the last one, so
  // that each part has a single reason for the switch to fail.
  engine.setTimeScale(1.0f);

  rig.list->carried.clear();
  tapKey(KeyCode::Alpha1);
  tapButton("NextWeapon");
  EXPECT_EQ(rig.list->currentWeapon(), 0) << "nothing carried";

  rig.list->carried = {1, 0};
  rig.player->die();
  tapKey(KeyCode::Alpha1);
  EXPECT_EQ(rig.list->currentWeapon(), 0) << "dead";
}

TEST_F(WeaponSwitching, AQuickStrikeHitsWithTheMeleeWeaponAndBringsTheGunBack) {
  // 1.5 in front of the player, inside the knife's range of 2.
  const NpcRig npc = addNpc({0, 0, 1.5f});
  aimAt(rig, {0, 1.0f, 1.5f});
  engine.frame(kDt);
  const float before = npc.health->hitPoints;
  const int rifleShots = rig.rifle->shotsFired();
  tapButton("Melee");
  EXPECT_EQ(knife->shotsFired(), 1);
  EXPECT_EQ(rig.rifle->shotsFired(), rifleShots) << "the strike is not a shot of the gun";
  EXPECT_FLOAT_EQ(npc.health->hitPoints, before - 45.0f);
  EXPECT_TRUE(rig.list->isStriking());
  EXPECT_EQ(rig.list->currentWeapon(), 3);
  // Switching is held off during the strike.
  tapKey(KeyCode::Alpha1);
  EXPECT_EQ(rig.list->currentWeapon(), 3);
  // With the four frames of the two taps, 34 frames or about 0.57 s have passed since the strike
  // began.
  engine.runFrames(30, kDt);  // past 0.45 s
  EXPECT_FALSE(rig.list->isStriking());
  EXPECT_EQ(rig.list->currentWeapon(), 0);
  EXPECT_TRUE(rig.rifle->object().activeSelf());
  EXPECT_FALSE(knife->object().activeSelf());
}

TEST_F(WeaponSwitching, WithoutAMeleeWeaponTheStrikeDoesNothing) {
  rig.list->meleeWeapon = -1;
  tapButton("Melee");
  EXPECT_FALSE(rig.list->isStriking());
  EXPECT_EQ(rig.list->currentWeapon(), 0);
}

// The template is a live grenade in the scene too, so counts have to leave it out.
class GrenadeThrow : public CharacterScene {
 protected:
  void SetUp() override {
    addFloor();
    rig = addPlayer();
    // The original stays out of the way (copies are live as it is).
    SceneObject& grenade = engine.createObject("GrenadeTemplate");
    grenade.transform().setPosition({200, 5, 200});
    grenade.addComponent<SphereCollider>()->setRadius(0.07f);
    grenade.addComponent<Rigidbody>();
    // Outlasts the tests, the longest of which runs a little over two seconds, so no grenade goes
    // off while they are being counted.
    grenade.addComponent<HandGrenade>()->fuseSeconds = 10.0f;
    original = &grenade;
    rig.list->grenadeTemplate = grenade;
    rig.list->grenades = 2;
    CharacterHooks::of(engine).onGrenadeThrown = [this](WeaponList&, int left) {
      reported.push_back(left);
    };
    engine.frame(kDt);
  }
  // Finds the grenades in the scene and removes the template by comparing object addresses; what
  // remains was thrown.
  std::vector<HandGrenade*> thrown() {
    std::vector<HandGrenade*> all;
    engine.findComponents(all);
    std::erase_if(all, [&](HandGrenade* g) { return &g->object() == original; });
    return all;
  }
  int liveGrenades() { return static_cast<int>(thrown().size()); }
  void press() {
    input.press("ThrowGrenade");
    engine.frame(kDt);
    input.release("ThrowGrenade");
    engine.frame(kDt);
  }
  PlayerRig rig;
  SceneObject* original = nullptr;
  std::vector<int> reported;
};

TEST_F(GrenadeThrow, EachThrowSpendsOneAtMostOncePerIntervalUntilNoneAreLeft) {
  press();
  EXPECT_EQ(liveGrenades(), 1);
  EXPECT_EQ(rig.list->grenades, 1);
  press();  // within the interval of one second
  EXPECT_EQ(liveGrenades(), 1);
  // One second at 60 frames a second; together with the frames of the presses this clears the
  // interval, so the next press is judged by the grenades left alone.
  engine.runFrames(60, kDt);
  press();
  EXPECT_EQ(liveGrenades(), 2);
  engine.runFrames(60, kDt);
  press();  // none left
  EXPECT_EQ(liveGrenades(), 2);
  EXPECT_EQ(rig.list->grenades, 0);
  // The report carries the number left after the throw; the two refused presses report nothing.
  EXPECT_EQ(reported, (std::vector<int>{1, 0}));
}

TEST_F(GrenadeThrow, TheGrenadeFliesAlongTheLook) {
  aimAt(rig, {10, kEyeHeight, 0});  // along +X
  engine.frame(kDt);
  ASSERT_TRUE(rig.list->throwGrenade());
  const std::vector<HandGrenade*> all = thrown();
  ASSERT_EQ(all.size(), 1u);
  const glm::vec3 start = all[0]->transform().position();
  EXPECT_GT(start.x, 0.3f) << "it starts ahead of the eye";
  engine.runFrames(20, kDt);
  const glm::vec3 later = all[0]->transform().position();
  // 20 frames are a third of a second, so this asks for more than 9 units a second along X. Height
  // is left unchecked, since the grenade may fall on the way.
  EXPECT_GT(later.x - start.x, 3.0f);
  EXPECT_NEAR(later.z, start.z, 0.2f);
}

TEST_F(GrenadeThrow, NoThrowWhileFrozenOrWithoutATemplate) {
  engine.setTimeScale(0.0f);
  press();
  EXPECT_EQ(liveGrenades(), 0);
  engine.setTimeScale(1.0f);
  rig.list->grenadeTemplate = nullptr;
  press();
  EXPECT_EQ(liveGrenades(), 0);
  EXPECT_EQ(rig.list->grenades, 2);
  EXPECT_TRUE(reported.empty());
}

}  // namespace
}  // namespace rh::character_test
