#pragma once
// The shovel (a melee weapon in a weapon slot: "Fire1" swings it, the strike lands 0.3 s into
// the swing with the raycast firer's fixed melee values) and the grenade thrower (on the rig's
// grenade object: on "throwstuff" it spends one of the selector's grenades and launches one
// `ejectdelay` seconds into its throw motion).

#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/handle.h"
#include "platform/media/audio_source.h"
#include "platform/media/camera.h"
#include "platform/media/clip_player.h"
#include "platform/weapons/raycast_firer.h"
#include "platform/weapons/weapon_selector.h"

namespace game {

class playercontroller;

class shovel : public rh::Component {
 public:
  glm::vec3 normalposition{0.0f};
  float speed = 2.0f;
  rh::ObjectRef player;
  rh::Ref<rh::AudioSource> myAudioSource;
  rh::Ref<rh::AudioSource> fireAudioSource;
  std::vector<std::shared_ptr<rh::AudioClip>> fireSounds;
  std::shared_ptr<rh::AudioClip> readySound;
  std::vector<std::string> fireAnims;
  float normalFOV = 65.0f;
  float weaponnormalFOV = 32.0f;
  float inaccuracy = 0.02f;
  float force = 500.0f;
  float damage = 50.0f;
  float range = 2.0f;
  std::string readyAnim, hideAnim;
  glm::vec3 retractPos{0.0f};
  bool retract = false;
  bool canfire = true;
  rh::ObjectRef rayfirer;
  rh::ObjectRef grenadethrower;
  float runXrotation = 20.0f;
  float runYrotation = 0.0f;
  glm::vec3 runposition{0.0f};
  rh::ObjectRef meleeweapon;
  glm::vec3 wantedrotation{0.0f};
  rh::Ref<rh::Camera> weaponcamera;
  rh::Ref<rh::RaycastFirer> weaponfirer;
  rh::Ref<rh::WeaponSelector> inventory;
  rh::Ref<playercontroller> playercontrol;
  rh::Ref<rh::ClipPlayer> myanimation;

  static void describe(rh::FieldTable<shovel>& f);

  void onstart();
  void doNormal();
  void doRetract();
  void fire();

  int swings() const { return swings_; }

  void onCreated() override;
  void onFirstFrame() override;
  void onFrame() override;
  void onDisabled() override;

 private:
  rh::Sequence firedelayed(float waitTime);
  rh::Sequence showRigObject(rh::ObjectRef rigObject, const char* message);
  void moveTowards(const glm::vec3& target, float step);

  int swings_ = 0;
  bool rigSequence_ = false;
};

class thrower : public rh::Component {
 public:
  float throwforce = 200.0f;
  float ejectdelay = 1.0f;
  rh::ObjectRef projectile;
  std::shared_ptr<rh::AudioClip> throwSound;
  rh::Ref<rh::AudioSource> myAudioSource;
  std::string throwAnim;
  rh::ObjectRef player;
  rh::Ref<rh::WeaponSelector> inventory;
  rh::Ref<rh::ClipPlayer> myanimation;

  static constexpr const char* kPlayerObjectName = "playerController";

  static void describe(rh::FieldTable<thrower>& f);

  void throwstuff();
  int thrown() const { return thrown_; }

  void onCreated() override;

 private:
  rh::Sequence throwprojectile(float waitTime);
  int thrown_ = 0;
};

}  // namespace game
