#pragma once
// The player's own first-person controller: turns the virtual stick and buttons into motion of
// the capsule character mover: walking, sprinting ("Fire2"), crouching with a head-room test,
// jumping, ladder climbing (a ladder volume sets `climbladder` and the ladder's points), gravity
// and falls, hit points (damage by the message "Damage", fall damage, regeneration, death), the
// health readout, the pain overlay, the camera's standing and crouching height, the movement
// sounds and the animation parameters of the weapon rig and the head.
//
// It shares the player's object with the weapon selector (whose hide-weapons flag it sets on a
// ladder) and the player rotation (climbing flag, ladder facing). The firearms read `running`
// and clear `canclimb` while they reload.

#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/handle.h"
#include "platform/media/animator.h"
#include "platform/media/audio_source.h"
#include "platform/physics/character_mover.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/text.h"
#include "platform/weapons/player_rotation.h"
#include "platform/weapons/weapon_selector.h"
#include "player/graphic_fade.h"

namespace game {

class playercontroller : public rh::Component {
 public:
  static constexpr float kCrouchCheckDistance = 2.2f;
  static constexpr float kPainScale = 1000.0f;  // overlay opacity = 1 - hitpoints / 1000
  static constexpr float kPainFadeSeconds = 0.5f;

  bool respondstoInput = true;
  rh::ObjectRef mycamera;
  rh::ObjectRef reference;
  float jumpHeight = 2.0f;
  float jumpinterval = 1.5f;
  float nextjump = 1.2f;
  float maxhitpoints = 1000.0f;
  float hitpoints = 1000.0f;
  float regen = 100.0f;
  rh::Ref<rh::Text> healthtext;
  std::vector<std::shared_ptr<rh::AudioClip>> hurtsounds;
  rh::Ref<rh::RawImage> painflashtexture;
  rh::ObjectRef recoilCamera;
  float gravity = 20.0f;
  float speed = 0.0f;
  float normalspeed = 4.0f;
  float runspeed = 8.0f;
  float crouchspeed = 1.0f;
  float crouchHeight = 1.0f;
  bool crouching = false;
  float normalHeight = 2.0f;
  float camerahighposition = 1.75f;
  float cameralowposition = 0.9f;
  float cameranewpositionY = 0.0f;
  glm::vec3 cameranewposition{0.0f};
  float cameranextposition = 0.0f;
  float dampTime = 2.0f;
  glm::vec3 forward{0, 0, 1};
  glm::vec3 moveDirection{0.0f};
  glm::vec3 right{0.0f};
  glm::vec3 localvelocity{0.0f};
  bool climbladder = false;
  glm::vec3 ladderposition{0.0f};
  glm::vec3 ladderforward{0.0f};
  glm::vec3 climbdirection{0.0f};
  float climbspeed = 2.0f;
  bool canclimb = true;
  glm::vec3 addVector{0.0f};
  bool running = false;
  bool canrun = true;
  rh::Ref<rh::AudioSource> myAudioSource;
  rh::Ref<rh::AudioSource> myAudioSource2;
  std::shared_ptr<rh::AudioClip> walkloop, runloop, crouchloop, climbloop;
  std::shared_ptr<rh::AudioClip> jumpclip, landclip;
  glm::vec3 targetDirection{0.0f};
  bool canrun2 = true;
  glm::vec3 targetVelocity{0.0f};
  float falldamage = 0.0f;
  float airTime = 0.0f;
  float falltreshold = 2.0f;
  bool prevGrounded = false;
  rh::ObjectRef Deadplayer;
  rh::ObjectRef weaponroot;
  rh::ObjectRef head;
  rh::Ref<rh::Animator> weaponanimator;
  rh::Ref<rh::Animator> headanimator;
  uint32_t mask = 0xFFFFFFFFu;
  rh::Ref<rh::CharacterMover> controller;
  rh::Ref<rh::PlayerRotation> rotatescript;
  rh::Ref<rh::WeaponSelector> inventory;
  float nextcheck = 0.0f;

  static void describe(rh::FieldTable<playercontroller>& f);

  void Damage(float damage);
  void crouchcheck();

  void onCreated() override;
  void onFirstFrame() override;
  void onFrame() override;

 private:
  void ladderBranch(float v);
  void groundedStep();
  void movementLoopSound();
  void sprintAndSpeed();
  void moveCamera(float dt);
  void driveAnimators(bool grounded, bool jumped);
  void groundTransitions();
  void showHealth();
  void playPain();

  GraphicFade painFade_;
  bool jumpedThisFrame_ = false;
};

}  // namespace game
