#pragma once
// A small world for the character tests, built in code: a floor, the player (capsule, walker,
// player component, a weapon list with a rifle and a pistol under the look camera) and NPCs
// with a body and a head collider. The character hooks are global, so every test starts and
// ends with them cleared.

#include <gtest/gtest.h>

#include <string>

#include "platform/character/character_health.h"
#include "platform/character/character_hooks.h"
#include "platform/character/npc_ai.h"
#include "platform/character/player_character.h"
#include "platform/character/walker.h"
#include "platform/character/weapon.h"
#include "platform/character/weapon_list.h"
#include "platform/engine/engine.h"
#include "platform/input/virtual_input.h"
#include "platform/media/camera.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/character_mover.h"
#include "platform/physics/sphere_collider.h"

namespace rh::character_test {

inline constexpr double kDt = 1.0 / 60.0;
// The player stands with its capsule's foot on the floor; the camera sits 0.6 above its origin.
inline constexpr float kEyeHeight = 1.6f;

struct PlayerRig {
  SceneObject* root = nullptr;
  CharacterMover* mover = nullptr;
  Walker* walker = nullptr;
  PlayerCharacter* player = nullptr;
  WeaponList* list = nullptr;
  SceneObject* camera = nullptr;
  Camera* lens = nullptr;
  Weapon* rifle = nullptr;   // number 0: automatic, 10 damage, 5 shots a second
  Weapon* pistol = nullptr;  // number 1: single shots, 20 damage
};

struct NpcRig {
  SceneObject* root = nullptr;
  CharacterHealth* health = nullptr;
  SceneObject* body = nullptr;  // box from 0.2 to 1.4 above the feet
  SceneObject* head = nullptr;  // sphere of radius 0.2 at 1.6 above the feet
  BodyPart* bodyPart = nullptr;
  BodyPart* headPart = nullptr;
};

class CharacterScene : public ::testing::Test {
 protected:
  CharacterScene() { CharacterHooks::of(engine) = CharacterHooks{}; }

  SceneObject& addBox(const std::string& name, glm::vec3 position, glm::vec3 size,
                      SceneObject* parent = nullptr) {
    SceneObject& o = engine.createObject(name, parent);
    o.transform().setPosition(position);
    o.addComponent<BoxCollider>()->setSize(size);
    return o;
  }

  // The floor's top is at y = 0.
  SceneObject& addFloor() { return addBox("Floor", {0, -0.5f, 0}, {60, 1, 60}); }

  // `origin` is the capsule's middle: with the default y = 1 its foot is on the floor.
  PlayerRig addPlayer(glm::vec3 origin = {0, 1, 0}) {
    PlayerRig rig;
    rig.root = &engine.createObject("Player");
    rig.root->setTag("Player");
    rig.root->transform().setPosition(origin);
    rig.mover = rig.root->addComponent<CharacterMover>();
    rig.mover->setHeight(2.0f);
    rig.mover->setRadius(0.4f);
    rig.walker = rig.root->addComponent<Walker>();
    rig.player = rig.root->addComponent<PlayerCharacter>();
    rig.list = rig.root->addComponent<WeaponList>();

    rig.camera = &engine.createObject("Camera", rig.root);
    rig.camera->setTag("MainCamera");
    rig.camera->transform().setLocalPosition({0, kEyeHeight - 1.0f, 0});
    rig.lens = rig.camera->addComponent<Camera>();

    rig.rifle = addWeapon(rig, "Rifle", 0);
    rig.rifle->automatic = true;
    rig.rifle->magazineSize = rig.rifle->ammoInMagazine = 30;
    rig.pistol = addWeapon(rig, "Pistol", 1);
    rig.pistol->damage = 20;
    rig.pistol->fireRate = 2;
    rig.pistol->magazineSize = rig.pistol->ammoInMagazine = 7;

    rig.walker->cameraPivot = rig.camera;
    rig.player->cameraObject = rig.camera;
    rig.player->weapons = rig.list;
    return rig;
  }

  NpcRig addNpc(glm::vec3 feet, const std::string& name = "Npc") {
    NpcRig rig;
    rig.root = &engine.createObject(name);
    rig.root->transform().setPosition(feet);
    rig.health = rig.root->addComponent<CharacterHealth>();
    rig.body = &addBox(name + "Body", feet + glm::vec3(0, 0.8f, 0), {0.6f, 1.2f, 0.4f}, rig.root);
    rig.bodyPart = rig.body->addComponent<BodyPart>();
    rig.head = &engine.createObject(name + "Head", rig.root);
    rig.head->transform().setLocalPosition({0, 1.6f, 0});
    rig.head->addComponent<SphereCollider>()->setRadius(0.2f);
    rig.headPart = rig.head->addComponent<BodyPart>();
    rig.headPart->isHead = true;
    return rig;
  }

  // Points the camera (and so every weapon's look direction) at a world point.
  static void aimAt(const PlayerRig& rig, glm::vec3 point) {
    rig.camera->transform().lookAt(point);
  }

  Engine engine;
  VirtualInput& input = VirtualInput::of(engine);

 private:
  Weapon* addWeapon(PlayerRig& rig, const std::string& name, int number) {
    SceneObject& o = engine.createObject(name, rig.camera);
    Weapon* w = o.addComponent<Weapon>();
    w->weaponNumber = number;
    w->displayName = name;
    w->cameraObject = rig.camera;
    rig.list->weapons.resize(static_cast<size_t>(number) + 1);
    rig.list->weapons[static_cast<size_t>(number)] = w;
    return w;
  }
};

}  // namespace rh::character_test
