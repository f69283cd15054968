/*
 * Plays a fixed script through the virtual input, one pass of feedInput per frame. A switch on
 * step_ picks what to feed; go() moves to another step and restarts its clock, so waits are
 * measured in scene time since the step began. TakeOut to NextWeapon loop over weaponIndex_, then
 * come the grenade, melee and tower steps. Buttons pass through held_, which lets a step ask for
 * the same one frame after frame and lets releaseAll undo them.
 */
#include "bots/range_pilot.h"

#include <algorithm>
#include <cmath>

#include "bots/autopilot_support.h"
#include "platform/engine/engine.h"
#include "platform/log/log.h"
#include "platform/math/mathx.h"
#include "platform/math/text.h"
#include "platform/media/camera.h"
#include "platform/media/view_settings.h"
#include "platform/ui/text.h"
#include "platform/weapons/camera_recoil.h"
#include "platform/weapons/player_rotation.h"
#include "platform/weapons/weapon_selector.h"
#include "player/firearm.h"
#include "player/ladder_volume.h"
#include "player/melee_and_thrown.h"
#include "player/player_controller.h"

namespace game {

namespace {
constexpr double kReadySeconds = 0.9;  // the ready clip of any weapon
constexpr double kStepTimeout = 20.0;  // no step waits longer than this
constexpr float kLookSpeed = 4.0f;     // look units per frame at most
const char* const kTargets[] = {"Targets/Target10m/Hinge/Board", "Targets/Target20m/Hinge/Board",
                                "Targets/Target35m/Hinge/Board", "Targets/Target50m/Hinge/Board"};
// Must keep the order of kTargets: both are indexed by the weapon index modulo 4, so the sixth
// weapon (index 5) faces Target20m again.
const char* const kTargetNames[] = {"Target10m", "Target20m", "Target35m", "Target50m"};
}  // namespace

RangePilot& RangePilot::install(rh::Engine& engine) {
  return installBot<RangePilot>(
      engine, "RangePilot: on; it goes through every weapon in the \"Range\" scene");
}

void RangePilot::say(const std::string& line) const {
  rh::Log::info("RangePilot: " + line);
}

void RangePilot::go(Step next, double now) {
  step_ = next;
  stepStarted_ = now;
}

rh::SceneObject* RangePilot::weapon() const {
  rh::WeaponSelector* s = selector_.get();
  return s ? s->current() : nullptr;
}

std::string RangePilot::ammoText() const {
  rh::WeaponSelector* s = selector_.get();
  if (!s) return {};
  const std::string t = s->ammunitionText();
  return t.empty() ? "no ammunition" : t;
}

glm::vec3 RangePilot::targetFor(int index) const {
  if (const rh::SceneObject* t = engine_.find(kTargets[index % 4]))
    return t->transform().position();
  // Without the board there is still a point to face, so the weapon steps can go on.
  return glm::vec3(0, 1.5f, 20);
}

// Releases just the buttons recorded in held_ and centres the walk axes. The mouse axes keep their
// last value, so a step that stops steering has to zero them itself.
void RangePilot::releaseAll(rh::VirtualInput& input) {
  for (const std::string& b : held_) input.release(b);
  held_.clear();
  input.setAxis("Horizontal", 0);
  input.setAxis("Vertical", 0);
}

// Asks for half the remaining error on each call, so the view slows as it closes in, with the
// speed limit applied to each axis. At sensitivity 2, an error of 10 degrees gives 2.5 units,
// while 40 degrees would give 10 and is cut to 4. The result judges the view before this call's
// movement; with the player, camera or a look component missing it is false and no axis is
// written.
bool RangePilot::lookAt(rh::VirtualInput& input, const glm::vec3& point, float degrees) {
  playercontroller* pc = player_.get();
  if (!pc) return false;
  const rh::SceneObject* cam = pc->mycamera.get();
  const rh::PlayerRotation* rotation = pc->object().getComponent<rh::PlayerRotation>();
  const rh::CameraRecoil* recoil = cam ? cam->getComponent<rh::CameraRecoil>() : nullptr;
  if (!cam || !rotation || !recoil) return false;
  const glm::vec3 to = point - cam->transform().position();
  // Yaw is 0 along +z and grows towards +x, hence x before z: an offset of (1, 0, 1) wants 45
  // degrees.
  const float wantedYaw = glm::degrees(std::atan2(to.x, to.z));
  const float wantedPitch = glm::degrees(std::atan2(to.y, glm::length(glm::vec2(to.x, to.z))));
  const float yawError = rh::deltaAngle(rotation->yaw(), wantedYaw);
  const float pitchError = wantedPitch - recoil->pitch;
  input.setAxis("Mouse X",
                std::clamp(yawError / rotation->sensitivity * 0.5f, -kLookSpeed, kLookSpeed));
  // A player's inverted look is undone, so the bot aims the same either way.
  const rh::ViewSettings* view = recoil->engine().findService<rh::ViewSettings>();
  const float vertical = view && view->invertY ? -1.0f : 1.0f;
  input.setAxis("Mouse Y", vertical * std::clamp(pitchError / recoil->sensitivity * 0.5f,
                                                 -kLookSpeed, kLookSpeed));
  return std::abs(yawError) < degrees && std::abs(pitchError) < degrees;
}

bool RangePilot::walkTo(rh::VirtualInput& input, const glm::vec3& point) {
  playercontroller* pc = player_.get();
  if (!pc) return false;
  glm::vec3 to = point - pc->transform().position();
  // Height is dropped, so arrival is judged on the ground plane alone, within 0.35 m.
  to.y = 0;
  if (glm::length(to) < 0.35f) {
    input.setAxis("Vertical", 0);
    return true;
  }
  // The point looked at is 1.75 m above the player's own position, which keeps the view from
  // dipping to the ground. The 20 degrees apply to pitch as well as yaw, and the walk stops
  // whenever either is exceeded.
  const bool facing =
      lookAt(input, pc->transform().position() + to + glm::vec3(0, 1.75f, 0), 20.0f);
  input.setAxis("Vertical", facing ? 1.0f : 0.0f);
  return false;
}

void RangePilot::feedInput(rh::Engine& engine, rh::VirtualInput& input) {
  // A number key pressed on the last call is let go here, ahead of the early returns, so it does
  // not stay down when the scene changes.
  if (keyDown_) {
    input.releaseKey(key_);
    keyDown_ = false;
  }
  const rh::SceneInfo& scene = engine.activeScene();
  // Done is tested before the serial, so a finished bot does not start over when the scene is
  // loaded again.
  if (scene.name != kSceneName || step_ == Step::Done) return;
  const double now = engine.time().sceneTime;
  // The name cannot tell a reloaded range from the one before; a new serial restarts the script
  // from the first weapon.
  if (scene.serial != sceneSerial_) {
    sceneSerial_ = scene.serial;
    go(Step::Start, now);
    weaponIndex_ = 0;
  }
  // Presses only if the button is not down yet, so a step may call this on every frame and still
  // cause a single press.
  auto hold = [&](const char* b) {
    if (std::find(held_.begin(), held_.end(), b) == held_.end()) {
      input.press(b);
      held_.emplace_back(b);
    }
  };
  auto letGo = [&](const char* b) {
    if (auto it = std::find(held_.begin(), held_.end(), b); it != held_.end()) {
      input.release(b);
      held_.erase(it);
    }
  };
  const double inStep = now - stepStarted_;
  // Start is exempt, as it waits for the player to appear. The ladder steps build on one another,
  // so a timeout in one of them ends the script instead of trying the next.
  if (inStep > kStepTimeout && step_ != Step::Start) {
    say("gave up waiting, moving on");
    releaseAll(input);
    go(step_ == Step::StepOff || step_ == Step::Climb || step_ == Step::WalkToLadder
           ? Step::Done
           : Step::NextWeapon,
       now);
    if (step_ == Step::Done) say("range run done");
    return;
  }

  switch (step_) {
    case Step::Start: {
      rh::SceneObject* p = engine.find(thrower::kPlayerObjectName);
      if (!p) return;
      selector_ = p->getComponent<rh::WeaponSelector>();
      player_ = p->getComponent<playercontroller>();
      // The half second counts from the start of the step, not from the moment the player is
      // found.
      if (!selector_ || !player_ || inStep < 0.5) return;
      say("in the range with " + rh::formatInt(static_cast<int>(selector_->weapons.size())) +
          " weapons and " + rh::formatInt(selector_->grenade) + " grenades");
      go(Step::TakeOut, now);
      break;
    }
    case Step::TakeOut: {
      rh::WeaponSelector* s = selector_.get();
      if (!s) return;
      if (s->currentWeapon != weaponIndex_) {
        if (!s->switching() && s->canswitch) {
          // Relies on the number keys being consecutive in rh::KeyCode: index 2 presses Alpha3.
          // The tap is repeated on later frames until the selector takes it up.
          key_ = static_cast<rh::KeyCode>(static_cast<int>(rh::KeyCode::Alpha1) + weaponIndex_);
          input.pressKey(key_);
          keyDown_ = true;
        }
        return;
      }
      // inStep has been running since TakeOut began, so a slow switch uses up part of the ready
      // time.
      if (s->switching() || inStep < kReadySeconds) return;
      say("weapon " + weapon()->name() + " out (" + ammoText() + ")");
      go(Step::Turn, now);
      break;
    }
    case Step::Turn:
      // After 4 s it goes on with the view it has, well before the step timeout would skip the
      // weapon.
      if (lookAt(input, targetFor(weaponIndex_), 1.0f) || inStep > 4.0) {
        input.setAxis("Mouse X", 0);
        input.setAxis("Mouse Y", 0);
        say("facing " + std::string(kTargetNames[weaponIndex_ % 4]));
        go(Step::Aim, now);
      }
      break;
    case Step::Aim: {
      const bool firearm = weapon() && weapon()->getComponent<Firearm>();
      // Aim stays held through Fire and Reload; NextWeapon lets it go with releaseAll.
      if (firearm) hold("Aim");
      lookAt(input, targetFor(weaponIndex_), 0.5f);
      if (inStep < 0.8) return;
      if (firearm) {
        const rh::Camera* main = rh::Camera::main(engine);
        say("aimed, view " + rh::formatGeneral(std::round(main ? main->fieldOfView : 0.0f)) +
            " degrees");
      }
      // The shovel's count runs on, so Fire reports the difference from this value.
      if (const shovel* sh = weapon() ? weapon()->getComponent<shovel>() : nullptr)
        swingsBefore_ = sh->swings();
      go(Step::Fire, now);
      break;
    }
    case Step::Fire: {
      lookAt(input, targetFor(weaponIndex_), 0.5f);
      hold("Fire1");
      rh::SceneObject* w = weapon();
      // A shovel has no magazine to empty, so its attack is ended by time; a firearm keeps the
      // trigger down until currentammo reaches 0.
      if (const shovel* sh = w ? w->getComponent<shovel>() : nullptr) {
        if (inStep < 2.5) return;
        letGo("Fire1");
        say("swung the shovel " + rh::formatInt(sh->swings() - swingsBefore_) + " times");
        go(Step::NextWeapon, now);
        return;
      }
      const Firearm* f = w ? w->getComponent<Firearm>() : nullptr;
      if (!f || f->currentammo > 0) return;
      letGo("Fire1");
      say("fired a magazine of " + w->name() + " (" + rh::formatInt(f->shotsFired()) + " shots, " +
          rh::formatInt(f->currentammo) + " / " + rh::formatInt(f->ammo) + ")");
      go(Step::Reload, now);
      break;
    }
    case Step::Reload: {
      const Firearm* f = weapon() ? weapon()->getComponent<Firearm>() : nullptr;
      // No reload button is pressed here; the step waits for rounds to show up in the magazine.
      // With magazine and reserve both at 0 none can come, so it moves on at once.
      if (!f || f->isreloading || f->currentammo <= 0) {
        if (f && !f->isreloading && f->ammo <= 0 && f->currentammo <= 0) {
          say("nothing left to reload");
          go(Step::NextWeapon, now);
        }
        return;
      }
      say("reloaded " + weapon()->name() + " (" + ammoText() + ")");
      go(Step::NextWeapon, now);
      break;
    }
    case Step::NextWeapon:
      releaseAll(input);
      input.setAxis("Mouse X", 0);
      input.setAxis("Mouse Y", 0);
      // Everything stays released for 0.3 s before the next weapon is asked for.
      if (inStep < 0.3) return;
      if (selector_ && weaponIndex_ + 1 < static_cast<int>(selector_->weapons.size())) {
        ++weaponIndex_;
        go(Step::TakeOut, now);
      } else {
        go(Step::Grenade, now);
      }
      break;
    case Step::Grenade: {
      rh::WeaponSelector* s = selector_.get();
      if (!s) return;
      // The first 0.1 s turns the view and notes the selector's last throw time; a later change of
      // that time is what tells that this throw has begun.
      if (inStep < 0.1) {
        lookAt(input, glm::vec3(-1, 0.5f, 5), 2.0f);
        grenadeTimeBefore_ = s->lastGrenadeTime;
        thrownAt_ = -1.0;
        return;
      }
      // The weapon in hand throws only once its own clip (a swing, a reload) is over, so the
      // button stays down until the throw has begun (the selector notes its time) rather than
      // for a set time, and is let go at once so that it throws one.
      if (thrownAt_ < 0.0) {
        if (s->lastGrenadeTime == grenadeTimeBefore_) {
          hold("ThrowGrenade");
          return;
        }
        letGo("ThrowGrenade");
        thrownAt_ = now;
      }
      if (now - thrownAt_ < 3.2) return;  // the fuse and the blast
      say("threw a grenade (" + rh::formatInt(s->grenade) + " left)");
      go(Step::Melee, now);
      break;
    }
    case Step::Melee:
      // The button is down for 0.2 s, and a further second passes before the strike is reported.
      if (inStep < 0.2) {
        hold("Melee");
        return;
      }
      letGo("Melee");
      if (inStep < 1.2) return;
      say("made a melee strike");
      go(Step::WalkToLadder, now);
      break;
    case Step::WalkToLadder: {
      const rh::SceneObject* ladder = engine.find("Tower/LadderVolume");
      if (!ladder) {
        say("no ladder here");
        go(Step::Done, now);
        return;
      }
      // The foot lies 0.9 m behind the volume, against its forward direction: a volume at z = 10
      // facing +z gives z = 9.1.
      glm::vec3 foot = ladder->transform().position() - ladder->transform().forward() * 0.9f;
      foot.y = 0;
      if (!walkTo(input, foot)) return;
      say("at the foot of the ladder");
      startingHealth_ = player_ ? player_->hitpoints : 0.0f;
      go(Step::Climb, now);
      break;
    }
    case Step::Climb: {
      playercontroller* pc = player_.get();
      if (!pc) return;
      input.setAxis("Vertical", 1);
      if (inStep < 0.3) {
        hold("Jump");
        return;
      }
      letGo("Jump");
      input.setAxis("Mouse X", 0);
      const float y = pc->transform().position().y;
      // Height alone could be met while still on the ladder, so the player must also be standing
      // on something.
      if (y < 5.5f || !pc->controller || !pc->controller->isGrounded()) return;
      say("climbed the ladder to " + rh::formatGeneral(std::round(y * 10) / 10) + " m");
      go(Step::StepOff, now);
      break;
    }
    case Step::StepOff: {
      playercontroller* pc = player_.get();
      if (!pc) return;
      input.setAxis("Vertical", 1);
      if (pc->transform().position().y > 0.5f || !pc->controller->isGrounded()) return;
      releaseAll(input);
      const rh::Text* t = pc->healthtext.get();
      // Read after the landing; the text on screen is preferred, and hitpoints are used where
      // there is none.
      say("stepped off the tower, health " + (t ? t->text : rh::formatGeneral(pc->hitpoints)));
      say("range run done");
      go(Step::Done, now);
      engine.quit();
      break;
    }
    case Step::Done:
      break;
  }
}

}  // namespace game
