#pragma once
// A small training ground for the rig tests, built in code: a floor, the player object
// ("playerController": capsule mover, player controller, weapon selector, player rotation), the
// view camera with the camera recoil and the weapon camera under it, and the rig's shared
// objects (raycast firer, grenade thrower with a grenade template, melee object). Weapons are
// added per test with clips of known lengths, so waits can be checked to the frame.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/input/virtual_input.h"
#include "platform/media/audio_clip.h"
#include "platform/media/audio_source.h"
#include "platform/media/camera.h"
#include "platform/media/clip_player.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/character_mover.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "platform/weapons/breakables.h"
#include "platform/weapons/camera_recoil.h"
#include "platform/weapons/melee_strike.h"
#include "platform/weapons/player_rotation.h"
#include "platform/weapons/projectiles.h"
#include "platform/weapons/raycast_firer.h"
#include "platform/weapons/weapon_selector.h"
#include "player/bolt_rifles.h"
#include "player/magazine_guns.h"
#include "player/melee_and_thrown.h"
#include "player/player_controller.h"
#include "player/trenchgun.h"
#include "support/temp_assets.h"

namespace game::rig_test {

inline constexpr double kDt = 1.0 / 60.0;
inline constexpr int kPlayerLayer = 8;
inline constexpr uint32_t kShotMask = ~(1u << kPlayerLayer);

// Records every "Damage" it receives.
class DamageProbe : public rh::Component {
 public:
  std::vector<float> received;
  void onCreated() override {
    defineOperation("Damage",
                    [this](const rh::MessageArg& a) { received.push_back(rh::argFloat(a)); });
  }
  float total() const {
    float sum = 0;
    for (float r : received) sum += r;
    return sum;
  }
};

struct Rig {
  rh::SceneObject* player = nullptr;
  rh::CharacterMover* mover = nullptr;
  playercontroller* controller = nullptr;
  rh::WeaponSelector* selector = nullptr;
  rh::PlayerRotation* rotation = nullptr;
  rh::SceneObject* camera = nullptr;
  rh::Camera* lens = nullptr;
  rh::CameraRecoil* recoil = nullptr;
  rh::Camera* weaponLens = nullptr;
  rh::SceneObject* firerObject = nullptr;
  rh::RaycastFirer* firer = nullptr;
  rh::SceneObject* thrower = nullptr;
  game::thrower* throwerLogic = nullptr;
  rh::SceneObject* grenadeTemplate = nullptr;
  rh::SceneObject* melee = nullptr;
  rh::SceneObject* marker = nullptr;
  rh::SceneObject* shellTemplate = nullptr;
  rh::SceneObject* shellPos = nullptr;
};

class RigScene : public ::testing::Test {
 protected:
  RigScene() { rh::PhysicsWorld::of(engine); }

  // A template the code under test copies: written to the test's own assets and loaded (parked,
  // never live itself), as scene files name them.
  rh::SceneObject& addTemplate(const std::string& name, const std::string& components = "[]") {
    assets.writeFile("templates/" + name + ".json", R"({"object": {"name": ")" + name +
                                                        R"(", "components": )" + components + "}}");
    rh::SceneObject* t = engine.loadTemplate("templates/" + name);
    EXPECT_NE(t, nullptr) << name;
    return *t;
  }

  static std::shared_ptr<rh::AudioClip> sound(const std::string& name, float seconds = 0.2f) {
    return rh::AudioClip::silent(name, seconds);
  }

  rh::SceneObject& addBox(const std::string& name, glm::vec3 position, glm::vec3 size) {
    rh::SceneObject& o = engine.createObject(name);
    o.transform().setPosition(position);
    o.addComponent<rh::BoxCollider>()->setSize(size);
    return o;
  }
  rh::SceneObject& addFloor() { return addBox("Floor", {0, -0.5f, 0}, {80, 1, 80}); }

  // `feet` is where the capsule stands.
  Rig addRig(glm::vec3 feet = {0, 0, 0}) {
    Rig r;
    r.player = &engine.createObject(game::thrower::kPlayerObjectName);
    r.player->setLayer(kPlayerLayer);
    r.player->transform().setPosition(feet);
    r.mover = r.player->addComponent<rh::CharacterMover>();
    r.mover->setHeight(2.0f);
    r.mover->setRadius(0.4f);
    r.mover->setCenter({0, 1, 0});
    r.selector = r.player->addComponent<rh::WeaponSelector>();
    r.selector->switchDelay = 0.2f;
    r.rotation = r.player->addComponent<rh::PlayerRotation>();
    r.camera = &engine.createObject("PlayerCamera", r.player);
    r.camera->setTag("MainCamera");
    r.camera->transform().setLocalPosition({0, 1.75f, 0});
    r.lens = r.camera->addComponent<rh::Camera>();
    r.lens->fieldOfView = 65;
    r.recoil = r.camera->addComponent<rh::CameraRecoil>();
    rh::SceneObject& wc = engine.createObject("WeaponCamera", r.camera);
    r.weaponLens = wc.addComponent<rh::Camera>();
    r.weaponLens->fieldOfView = 32;
    r.weaponLens->depth = 1;

    r.firerObject = &engine.createObject("RayFirer", r.camera);
    r.firer = r.firerObject->addComponent<rh::RaycastFirer>();
    r.firer->mask = kShotMask;

    r.grenadeTemplate =
        &addTemplate("GrenadeTemplate", R"([{"type": "SphereCollider", "fields": {"radius": 0.05}},
        {"type": "Rigidbody", "fields": {"mass": 0.5}}, {"type": "Grenade", "fields": {"fuse": 2}}])");

    r.thrower = &engine.createObject("GrenadeThrower", r.camera);
    rh::ClipPlayer* throwClips = r.thrower->addComponent<rh::ClipPlayer>();
    throwClips->playAutomatically = false;
    throwClips->addClip("throw", 1.2f);
    throwClips->clip = "throw";
    r.throwerLogic = r.thrower->addComponent<game::thrower>();
    r.throwerLogic->throwAnim = "throw";
    r.throwerLogic->ejectdelay = 0.6f;
    r.throwerLogic->projectile = r.grenadeTemplate;
    r.thrower->setActive(false);

    r.melee = &engine.createObject("Melee", r.camera);
    rh::ClipPlayer* meleeClips = r.melee->addComponent<rh::ClipPlayer>();
    meleeClips->playAutomatically = false;
    meleeClips->addClip("strike", 0.6f);
    meleeClips->clip = "strike";
    r.melee->addComponent<rh::MeleeStrike>()->firer = r.firer;
    r.melee->setActive(false);

    r.marker = &engine.createObject("AimMarker");
    r.selector->aimMarker = r.marker;

    r.shellTemplate = &addTemplate(
        "ShellTemplate", R"([{"type": "BoxCollider", "fields": {"size": [0.01, 0.01, 0.04]}},
        {"type": "Rigidbody"}])");
    r.shellPos = &engine.createObject("ShellPos", r.camera);
    r.shellPos->transform().setLocalPosition({0.2f, -0.1f, 0.4f});

    r.controller = r.player->addComponent<playercontroller>();
    r.controller->mycamera = r.camera;
    r.controller->recoilCamera = r.camera;
    r.controller->mask = kShotMask;
    return r;
  }

  // A weapon object under the camera with the given controller, its clips and audio, wired to
  // the rig. Not yet in the selector's list: see equip().
  template <class W>
  W* addWeapon(Rig& r, const std::string& name,
               const std::vector<std::pair<std::string, float>>& clips) {
    rh::SceneObject& o = engine.createObject(name, r.camera);
    o.setActive(false);
    rh::ClipPlayer* player = o.addComponent<rh::ClipPlayer>();
    player->playAutomatically = false;
    for (const auto& [clip, length] : clips) player->addClip(clip, length);
    W* w = o.template addComponent<W>();
    auto* source = o.template addComponent<rh::AudioSource>();
    w->myAudioSource = source;
    if constexpr (requires { w->fireAudioSource; })
      w->fireAudioSource = o.template addComponent<rh::AudioSource>();
    if constexpr (requires { w->rayfirer; }) w->rayfirer = r.firerObject;
    w->player = r.player;
    w->grenadethrower = r.thrower;
    w->meleeweapon = r.melee;
    w->weaponcamera = r.weaponLens;
    if constexpr (requires { w->recoilCamera; }) w->recoilCamera = r.camera;
    if constexpr (requires { w->shell; }) {
      w->shell = r.shellTemplate;
      w->shellPos = r.shellPos;
    }
    return w;
  }

  // Puts the weapons into the selector's list (the first one shown) and lets the world start.
  void equip(Rig& r, std::vector<rh::Component*> weapons) {
    for (rh::Component* w : weapons) r.selector->weapons.push_back(&w->object());
    r.selector->currentWeapon = 0;
    weapons.front()->object().setActive(true);
    engine.runFrames(3, kDt);
  }

  // Seconds of game time, frame by frame.
  void run(double seconds) { engine.runFrames(static_cast<int>(seconds / kDt + 0.5), kDt); }
  // Frames until the condition holds (at most `seconds`); false if it never does.
  template <class F>
  bool runUntil(F condition, double seconds = 20.0) {
    for (int i = 0; i < static_cast<int>(seconds / kDt); ++i) {
      if (condition()) return true;
      engine.frame(kDt);
    }
    return condition();
  }

  rh::VirtualInput& input() { return rh::VirtualInput::of(engine); }
  void hold(const char* button) { input().press(button); }
  void letGo(const char* button) { input().release(button); }
  // One frame with the button down, then up.
  void tap(const char* button) {
    input().press(button);
    engine.frame(kDt);
    input().release(button);
    engine.frame(kDt);
  }

  test_support::TempAssetsDir assets;
  rh::Engine engine{assets.dir()};
};

// The clips every bolt rifle of the tests has, with lengths in seconds.
inline std::vector<std::pair<std::string, float>> boltRifleClips() {
  return {{"fire", 0.3f},       {"bolt", 0.5f},       {"reload", 2.0f}, {"toReload", 0.4f},
          {"reloadOnce", 0.5f}, {"reloadLast", 0.6f}, {"ready", 0.5f},  {"hide", 0.3f}};
}

template <class R>
void nameBoltRifleClips(R* w) {
  w->fireAnim = "fire";
  w->boltactionAnim = "bolt";
  w->reloadAnim = "reload";
  w->toReloadAnim = "toReload";
  w->reloadOnceAnim = "reloadOnce";
  w->reloadLastAnim = "reloadLast";
  w->readyAnim = "ready";
  w->hideAnim = "hide";
}

}  // namespace game::rig_test
