/*
 * Plays the game by pressing virtual buttons and moving virtual axes. Each frame feedInput lets go
 * of the last taps, picks a mode by scene name, resets the per-scene state when the scene's serial
 * changes and hands over to the campaign or the open-world path. The campaign path settles
 * overlays, the level's end and dialogs before it calls play, which shoots at a visible target,
 * else fetches a key, else walks towards the nearest target. A shot is judged on a later frame by
 * reportLastShot, and progress is passed to the watchdog along the way.
 */
#include "bots/autopilot.h"

#include <memory>

#include "bots/autopilot_support.h"
#include "bots/door_ahead.h"
#include "bots/progress_watchdog.h"
#include "bots/safe_shot.h"
#include "bots/walk_probe.h"
#include "level/levels_controller.h"
#include "level/ui_controller.h"
#include "platform/character/character_health.h"
#include "platform/character/character_raycast.h"
#include "platform/character/player_character.h"
#include "platform/character/walker.h"
#include "platform/character/weapon.h"
#include "platform/character/weapon_list.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/log/log.h"
#include "platform/math/ray.h"
#include "platform/media/view_settings.h"
#include "platform/physics/character_mover.h"
#include "platform/physics/physics_world.h"
#include "platform/ui/button.h"
#include "player/line_of_fire.h"
#include "world/door.h"

namespace game {
namespace {

// The capsule's foot, where the route planner's steps start.
glm::vec3 feetOf(const rh::PlayerCharacter& player) {
  glm::vec3 p = player.transform().position();
  // The mover's centre is an offset from the player's position: with a centre at 1.0 and a height
  // of 1.8 the foot is 0.1 above that position. Without a mover the position itself is taken.
  if (const auto* mover = player.object().getComponent<rh::CharacterMover>()) {
    p.y += mover->center().y - mover->height() * 0.5f;
  }
  return p;
}

WalkerShape shapeOf(const rh::PlayerCharacter& player, const glm::vec3& eye,
                    const glm::vec3& feet) {
  WalkerShape shape;
  if (const auto* mover = player.object().getComponent<rh::CharacterMover>()) {
    shape.radius = mover->radius();
    shape.height = mover->height();
    shape.stepOffset = mover->stepOffset();
    shape.blockingLayers = mover->collisionMask();
  }
  // Measured from the given feet, so both points must come from the same frame. Without a mover
  // the other fields keep their defaults.
  shape.eyeHeight = eye.y - feet.y;
  return shape;
}

}  // namespace

Autopilot& Autopilot::install(rh::Engine& engine) {
  return installBot<Autopilot, rh::PhysicsWorld>(
      engine, "Autopilot: on; it plays the \"" + std::string(kSceneName) + "\" and \"" +
                  std::string(kOpenWorldSceneName) + "\" scenes");
}

Autopilot::Autopilot(rh::Engine& engine) : engine_(engine), dialogs_(engine) {
  // One buffer serves the probe and the ray queries in turn, so what it holds lasts until the next
  // query. The reserve spares early growth.
  hits_.reserve(32);
}

void Autopilot::setPlan(const AutoplayPlan& plan) {
  plan_ = plan;
  dialogs_.setPlan(plan);
}

// ---- The frame ----

void Autopilot::feedInput(rh::Engine& engine, rh::VirtualInput& input) {
  const rh::ViewSettings* view = engine.findService<rh::ViewSettings>();
  invertY_ = view && view->invertY;
  navigator_.setInvertY(invertY_);
  // A tap lasts one frame.
  if (firePressed_) input.release("Fire1");
  if (reloadPressed_) input.release("Reload");
  firePressed_ = reloadPressed_ = false;
  if (ended_) return;

  const rh::SceneInfo& scene = engine.activeScene();
  if (scene.name == kSceneName) {
    mode_ = Mode::Campaign;
  } else if (scene.name == kOpenWorldSceneName) {
    mode_ = Mode::OpenWorld;
  } else {
    // The axes are zeroed once, on the way into idling; after that the input is left alone.
    if (log_.lastActivity() != Activity::Idle) rest(input);
    log_.decide(Activity::Idle, nullptr, "not in a scene it plays");
    return;
  }
  // The serial decides, not the name, so a new serial under the same scene name also starts
  // afresh.
  if (scene.serial != sceneSerial_) resetForScene(engine);
  if (mode_ == Mode::Campaign) {
    feedCampaign(engine, input);
  } else {
    feedOpenWorld(engine, input);
  }
  // A new decision (another target, a new route) counts too: a bot that keeps one decision,
  // or keeps tapping one button, for a minute is stuck.
  if (dialogs_.freshTaps() != tapsSeen_ || log_.decisions() != decisionsSeen_) {
    tapsSeen_ = dialogs_.freshTaps();
    decisionsSeen_ = log_.decisions();
    madeProgress();
  }
  // Comes after the progress check, and passes on the text of the latest decision.
  if (watchdog_) watchdog_->at(log_.lastText());
}

void Autopilot::madeProgress() {
  // The watchdog is optional, and testing for it here spares the callers.
  if (watchdog_) watchdog_->progress();
}

void Autopilot::feedCampaign(rh::Engine& engine, rh::VirtualInput& input) {
  LevelsController* level = LevelsController::instence.get();
  if (!level) {
    rest(input);
    log_.decide(Activity::Wait, nullptr, "no level controller");
    return;
  }
  // Done before the gates below, so a shot that ended the level is still counted when a dialog
  // comes up in the next frame.
  if (lastShotPending_) reportLastShot(level);
  // The wave counts from zero. With three waves, 0 to 2 are noted as 1 to 3 of 3, and a value of 3
  // is passed over. loggedWave_ starts at -1 so that wave 0 is noted too.
  if (const int waves = level->waveCount();
      level->levelsWave != loggedWave_ && level->levelsWave < waves) {
    loggedWave_ = level->levelsWave;
    log_.note("wave " + std::to_string(loggedWave_ + 1) + " of " + std::to_string(waves));
    madeProgress();
  }
  if (answerOverlays(input)) return;
  UIController* hud = level->_UIController.get();
  if (!hud) hud = UIController::instence.get();
  // The level's end goes first; the ordinary dialogs are looked at when it has nothing to do.
  if (handleLevelEnd(engine, hud) || handleDialogs(hud)) {
    rest(input);
    return;
  }
  // The level runs from its start button on (the very first level shows it after its
  // opening cut-scene).
  if (!startPressed_ && hud && hud->levelsStartDialog) {
    rest(input);
    log_.decide(Activity::Wait, nullptr, "for the start dialog");
    return;
  }
  // Tested after the dialogs, because a frozen game may be waiting for one of them to be answered.
  if (engine.timeScale() <= 0.0f) {
    rest(input);
    log_.decide(Activity::Wait, nullptr, "the game is frozen");
    return;
  }
  rh::PlayerCharacter* player = nullptr;
  if (const rh::SceneObject* o = level->ourPlayer.get()) {
    player = o->getComponentInChildren<rh::PlayerCharacter>();
  }
  // The level's own player comes first, then a search; play copes with finding neither. The
  // level's `player` passed below is a fallback weapon list.
  if (!player) player = findPlayer(engine);
  play(engine, input, player, level->player.get(), level);
}

// Clears what belongs to one scene. The counters of shots, head shots and broken props are left
// alone here, so they carry over to the next scene.
void Autopilot::resetForScene(rh::Engine& engine) {
  sceneSerial_ = engine.activeScene().serial;
  madeProgress();
  dialogs_.resetForScene();
  targets_.reset();
  navigator_.reset();
  startPressed_ = false;
  // A shot from the scene before must not be judged against objects of this one.
  lastShotPending_ = false;
  holdLogged_ = false;
  loggedWave_ = -1;
  reportedUnshootable_ = false;
  weaponLogged_ = false;
  levelEnd_ = {};
  // Far enough in the past that the pause between door taps cannot hold back the first one.
  doorTappedAt_ = -1e9;
  crossing_.reset();
  keys_ = {};
  gunGame_ = {};
}

// Stops walking and no more: buttons and mouse movement are untouched, so a key can be pressed in
// the same frame.
void Autopilot::rest(rh::VirtualInput& input) {
  input.setAxis("Horizontal", 0.0f);
  input.setAxis("Vertical", 0.0f);
}

// feedInput releases a button by its flag in the next frame, so the flag passed must be the one it
// tests for that button; with a wrong one the button would stay down.
void Autopilot::pressKey(rh::VirtualInput& input, std::string_view button, bool& pressedFlag) {
  input.press(button);
  pressedFlag = true;
}

// ---- Dialogs ----

bool Autopilot::answerOverlays(rh::VirtualInput& input) {
  const DialogDriver::Overlay overlay = dialogs_.answerOverlays();
  // False lets the frame go on to the game. Once an overlay is busy the frame belongs to it, even
  // when it can just be waited for.
  if (!overlay.busy()) return false;
  rest(input);
  if (overlay.button) {
    log_.decide(Activity::Press, &overlay.button->object());
  } else if (overlay.acted) {
    log_.decide(Activity::Done, nullptr, overlay.text);
    // This act came without a button to log as pressed, so it reports its progress itself.
    madeProgress();
  } else if (overlay.kind == DialogDriver::Overlay::Kind::Popup) {
    log_.decide(Activity::Wait, overlay.subject, "a popup without a button to close it");
  } else {
    log_.decide(Activity::Wait, overlay.subject, overlay.text);
  }
  return true;
}

// The pause dialog, the start dialog and the task list.
bool Autopilot::handleDialogs(UIController* hud) {
  if (!hud) return false;
  // One dialog is dealt with per frame, the pause dialog first. True is returned even when the
  // press did not land, which keeps the bot from playing behind an open dialog.
  if (isShown(hud->pauseDialog)) {
    pressButtonIn(*hud->pauseDialog, "OnCLickUnPause");
    return true;
  }
  if (isShown(hud->levelsStartDialog)) {
    // The flag is set when the tap landed. Otherwise it stays false and the press is tried again
    // while the dialog is on show.
    if (pressButtonIn(*hud->levelsStartDialog, "OnCLickLevelStart")) startPressed_ = true;
    return true;
  }
  if (isShown(hud->ItemsList)) {
    pressButtonIn(*hud->ItemsList, "ItemsDialogueClose");
    return true;
  }
  return false;
}

void Autopilot::endRun(rh::Engine& engine, const std::string& why) {
  log_.note("the plan is done (" + why + "); the run ends");
  // From now on feedInput just releases the last taps and returns, whatever frames the engine
  // still runs.
  ended_ = true;
  engine.quit();
}

// Looks for the button wired to the operation. Unless strict, the dialog's first button will do
// instead; strict callers get a wait and false. True means that the tap landed.
bool Autopilot::pressButtonIn(rh::SceneObject& dialog, std::string_view operation, bool strict) {
  rh::Button* chosen = dialogs_.findButton(dialog, operation);
  if (!chosen && !strict) chosen = dialogs_.firstButton(dialog);
  if (!chosen) {
    log_.decide(Activity::Wait, &dialog,
                strict ? "no button wired to " + std::string(operation) : "no button to press");
    return false;
  }
  return press(*chosen);
}

bool Autopilot::press(rh::Button& button) {
  const DialogDriver::Tap tap = dialogs_.tap(button);
  if (tap == DialogDriver::Tap::Covered) {
    // Not tapped through: what covers it is answered first, or the watchdog tells of it.
    log_.decide(Activity::Wait, &button.object(), "covered by " + dialogs_.coveredBy());
    return false;
  }
  // Logged as a press even if the tap did not land; the return value tells the two apart.
  log_.decide(Activity::Press, &button.object());
  return tap == DialogDriver::Tap::Landed;
}

// ---- Playing ----

void Autopilot::play(rh::Engine& engine, rh::VirtualInput& input, rh::PlayerCharacter* player,
                     rh::WeaponList* fallbackList, LevelsController* level) {
  if (!player) {
    rest(input);
    log_.decide(Activity::Wait, nullptr, "no player");
    return;
  }
  // The checks from here to the magazine each end the frame standing still, so the code after them
  // can count on a living player, a walker and a weapon.
  if (player->isDead()) {
    rest(input);
    log_.decide(Activity::Done, nullptr, "the player is dead");
    return;
  }
  rh::Walker* walker = player->walker();
  rh::WeaponList* list = player->weapons.get();
  if (!list) list = fallbackList;
  rh::Weapon* weapon = list ? list->current() : nullptr;
  if (!walker || !weapon) {
    rest(input);
    log_.decide(Activity::Wait, &player->object(), "no walker or no weapon out");
    return;
  }
  if (!weaponLogged_) {
    weaponLogged_ = true;
    log_.note("weapon " + std::to_string(list->currentWeapon()) + " out (" + weapon->displayName +
              ")");
  }
  // The view is the weapon's camera, or the weapon itself when it has none. The eye found here
  // serves aiming, walking and the door check alike.
  const rh::SceneObject* eye = weapon->cameraObject.get();
  if (!eye) eye = &weapon->object();

  // An empty magazine comes before targets. While a reload is running this is skipped, so the bot
  // goes on aiming and walking; with no reserve left it stands still for good.
  if (weapon->ammoInMagazine <= 0 && !weapon->isReloading()) {
    rest(input);
    if (weapon->reserveAmmo <= 0) {
      log_.decide(Activity::Done, &weapon->object(), "out of ammunition");
      return;
    }
    pressKey(input, "Reload", reloadPressed_);
    log_.decide(Activity::Reload, nullptr);
    return;
  }

  rh::PhysicsWorld& world = rh::PhysicsWorld::of(engine);
  world.syncTransforms();  // what moved last frame is seen where it is now
  const glm::vec3 eyePosition = eye->transform().position();
  const glm::vec3 feet = feetOf(*player);
  const double now = engine.time().gameTime;
  std::string doorPassed;
  if (crossing_.crossed(feet, doorPassed)) {
    log_.note("went through the door " + doorPassed);
    madeProgress();
  }
  // Old bumps are dropped before the probe gets the address of the list. That address points into
  // the navigator, and the probe lives for this frame.
  navigator_.forgetOldBumps(now);
  WalkProbe probe(world, player->object(), shapeOf(*player, eyePosition, feet), hits_);
  probe.avoidSpots(&navigator_.bumpedSpots(), Navigator::kBumpRadius);

  if (mode_ == Mode::OpenWorld) {
    targets_.gatherOpenWorld(engine);
  } else if (level) {
    targets_.gatherCampaign(engine, *level);
    // Reported once per scene; resetForScene clears the flag.
    if (!targets_.unshootable().empty() && !reportedUnshootable_) {
      reportedUnshootable_ = true;
      for (const rh::SceneObject* o : targets_.unshootable()) {
        rh::Log::error("Autopilot: task prop \"" + o->name() +
                       "\" has no collider of its own; no shot can break it");
      }
    }
  }
  const ShotTarget* target = nullptr;
  {
    // The extra braces end the zone after the search, so the rest of the frame is not charged to
    // it.
    const rh::FrameProfile::Zone zone(engine, "bot: targets in view");
    target = targets_.pickVisible(probe, eyePosition, weapon->range, weapon->hitMask, feet, now);
  }
  // A target in view comes before a key being fetched, so the bot breaks off its errand to shoot.
  if (target) {
    aimAndFire(engine, input, *target, *weapon, *eye, walker->lookSensitivity, player->object(),
               feet);
    return;
  }
  // When this returns false it has not given the probe a goal, so the aimAt below starts from a
  // fresh probe.
  if (fetchKey(engine, input, probe, feet, *eye, player->object(), walker->lookSensitivity)) {
    return;
  }
  const ShotTarget* goal = targets_.pickNearest(feet, now);
  if (!goal) {
    rest(input);
    log_.decide(
        Activity::Wait, nullptr,
        mode_ == Mode::OpenWorld ? "nothing left to shoot" : "nothing left to shoot in this wave");
    return;
  }
  probe.aimAt(*goal, weapon->range, weapon->hitMask);
  // A target given up on is shot from somewhere else next time.
  if (const TargetPicker::Skipped* s = targets_.findSkipped(goal->object.get())) {
    probe.stayAwayFrom(s->where, TargetPicker::kNewPlaceDistance);
  }
  walkTowards(engine, input, *goal, probe, feet, *eye, player->object(), walker->lookSensitivity);
}

void Autopilot::aimAndFire(rh::Engine& engine, rh::VirtualInput& input, const ShotTarget& target,
                           rh::Weapon& weapon, const rh::SceneObject& eye, float sensitivity,
                           const rh::SceneObject& player, const glm::vec3& feet) {
  const double now = engine.time().gameTime;
  // Clearing the flag lets the holding-fire line be written again; otherwise it would come up
  // every frame in which a shot is held.
  if (targets_.follow(target.object, now)) holdLogged_ = false;
  rest(input);  // a person stands still to shoot
  log_.decide(Activity::Aim, target.object.get());

  rh::PhysicsWorld& world = rh::PhysicsWorld::of(engine);
  const glm::vec3 origin = eye.transform().position();
  const glm::vec3 look = weapon.lookDirection();
  rh::RaycastHit hit;
  // The ray follows the weapon's actual look direction, not the line to the target, so this tells
  // what a shot would strike now. The hit is filled by the first call and must not be read before
  // it.
  const bool onTarget = firstInLineOfFire(world, rh::Ray{origin, look}, weapon.range,
                                          weapon.hitMask, &player, hits_, hit) &&
                        hitsTarget(hit, target);
  if (onTarget && weapon.canFire()) {
    // Checked as far as the struck point. A protected character near that line holds the shot
    // back.
    if (lineOfFireClear(world, origin, look, hit.distance, weapon.hitMask, player, hits_)) {
      // No turning in this frame: the shot goes exactly where it was checked.
      pressKey(input, "Fire1", firePressed_);
      ++shotsFired_;
      // Kept by value because the targets are gathered anew before the shot is judged.
      lastShot_ = target;
      lastShotPending_ = true;
      if (const LevelsController* level = LevelsController::instence.get()) {
        // reportLastShot counts a head shot when the level's count has risen above this.
        headShotsBeforeShot_ = level->levelsHeadshot;
      }
      return;
    }
    ++shotsHeld_;
    if (!holdLogged_) {
      holdLogged_ = true;
      log_.note("holding fire at " + labelOf(*target.object) +
                ": a protected character is by the line of fire");
    }
  }
  // Reached when no shot was fired, including one held back, so a target that cannot be shot
  // cleanly is dropped in time. The feet position goes along so that play can try from another
  // place.
  if (targets_.overdue(now)) {
    log_.note("giving up on " + labelOf(*target.object) + " for now");
    targets_.skip(target.object, now, feet);
  }
  // Uses the navigator's steering, so aiming and walking turn the view at the same pace.
  steerView(navigator_.steering(), input, look, target.aimPoint - origin, sensitivity,
            static_cast<float>(engine.time().realFrameTime), invertY_);
}

void Autopilot::walkTowards(rh::Engine& engine, rh::VirtualInput& input, const ShotTarget& goal,
                            WalkProbe& probe, const glm::vec3& feet, const rh::SceneObject& eye,
                            const rh::SceneObject& walker, float sensitivity) {
  const double now = engine.time().gameTime;
  if (targets_.follow(goal.object, now)) holdLogged_ = false;
  // A door in the way takes the whole frame, because the tap needs the bot standing still.
  if (openDoorAhead(engine, input, eye, walker, feet)) return;
  Navigator::Step step;
  {
    const rh::FrameProfile::Zone zone(engine, "bot: route to a target");
    step = navigator_.walkTowards(input, goal, probe, feet, eye, sensitivity, now,
                                  static_cast<float>(engine.time().realFrameTime));
  }
  if (step == Navigator::Step::Walking) {
    log_.decide(Activity::Walk, goal.object.get());
    return;
  }
  log_.note(step == Navigator::Step::CannotPass
                ? "cannot get through to " + labelOf(*goal.object) + " for now"
                : "no route to a place that sees " + labelOf(*goal.object));
  // Both kinds of failure put the goal aside, so the next frames can turn to another one instead
  // of trying the same route again.
  targets_.skip(goal.object, now, feet);
  rest(input);
  // A door kept locked may stand in the way: its key, when one lies about, is fetched first.
  if (!keys_.fetching && now >= keys_.retryAt) {
    if (rh::SceneObject* key = keyOfALockedDoor(engine, feet)) {
      keys_.key = key;
      keys_.fetching = true;
      log_.note("fetch the key " + key->name() + " first (a locked door may be in the way)");
    }
  }
}

bool Autopilot::fetchKey(rh::Engine& engine, rh::VirtualInput& input, WalkProbe& probe,
                         const glm::vec3& feet, const rh::SceneObject& eye,
                         const rh::SceneObject& walker, float sensitivity) {
  // True means that this frame's input has been decided here; false lets play go on to its next
  // target.
  if (!keys_.fetching) return false;
  const rh::SceneObject* key = keys_.key.get();
  if (!key) {
    // Picking it up destroyed it.
    keys_.fetching = false;
    log_.note("picked up the key");
    madeProgress();
    return false;
  }
  const double now = engine.time().gameTime;
  if (openDoorAhead(engine, input, eye, walker, feet)) return true;
  const glm::vec3 place = key->transform().position();
  // The key has to be walked up to, not seen from afar, so the probe gets a place and a radius
  // instead of an aim.
  probe.reach(place, KeyFetch::kReachRadius);
  // Wrapped as a target so that the navigator can walk to it; nothing fires at it.
  const ShotTarget goal{ShotTarget::Kind::Prop, keys_.key, place};
  const Navigator::Step step =
      navigator_.walkTowards(input, goal, probe, feet, eye, sensitivity, now,
                             static_cast<float>(engine.time().realFrameTime));
  if (step == Navigator::Step::Walking) {
    log_.decide(Activity::Walk, key);
    return true;
  }
  log_.note("cannot reach the key " + key->name() + " for now");
  keys_.fetching = false;
  keys_.key = {};
  // Keeps walkTowards from choosing a key again until this time. The frame still ends here, and
  // targets get their turn in the next one.
  keys_.retryAt = now + KeyFetch::kRetrySeconds;
  rest(input);
  return true;
}

bool Autopilot::openDoorAhead(rh::Engine& engine, rh::VirtualInput& input,
                              const rh::SceneObject& eye, const rh::SceneObject& walker,
                              const glm::vec3& feet) {
  // The door flips its state at the tap; this only keeps a slow frame from tapping twice.
  constexpr double kTapAgainSeconds = 1.0;
  constexpr float kLookAhead = 1.5f;
  // A little inside the door's own reach, so that a tap made at the limit still counts.
  constexpr float kInReach = Door::kReach - 0.15f;
  // Bumps into the closed leaf are no wall once it has opened.
  constexpr float kForgetBumpsNearDoor = 1.2f;
  const double now = engine.time().gameTime;
  // For this second false is returned, so the caller walks on towards the opening.
  if (now < doorTappedAt_ + kTapAgainSeconds) return false;
  rh::RaycastHit hit;
  const rh::Ray look{eye.transform().position(), eye.transform().forward()};
  // With every layer included, whatever stands in front of the door is hit first, and no tap is
  // made through it.
  if (!rh::nearestHitIgnoring(rh::PhysicsWorld::of(engine), look, kLookAhead, rh::kAllLayers,
                              &walker, hits_, hit)) {
    return false;
  }
  Door* door = openableDoorOf(hit.object.get());
  if (!door || glm::distance(door->transform().position(), feet) >= kInReach) return false;
  // A tap swings every door within reach; closer in, only this one is.
  if (anotherDoorWithinReach(engine, *door, walker.transform().position())) return false;
  // A tap is the fire button with the view on the door, as a player's would be.
  rest(input);
  // Shares the release flag with shooting but leaves the shot count and lastShot_ alone, so the
  // tap is not judged as a shot.
  pressKey(input, "Fire1", firePressed_);
  doorTappedAt_ = now;
  const glm::vec3 doorway = hit.object->transform().position();
  // play asks this each frame whether the feet have passed the doorway, and notes the door once
  // they have.
  crossing_.follow(*door, doorway, feet);
  navigator_.wayOpenedAt(doorway, kForgetBumpsNearDoor);
  log_.note("opened the door " + door->object().name());
  madeProgress();
  return true;
}

// The shot was fired in the frame after the press; its effects are there to see now.
void Autopilot::reportLastShot(const LevelsController* level) {
  // Cleared first, since the paths below return early and a shot must be judged once.
  lastShotPending_ = false;
  const rh::SceneObject* struck = lastShot_.object.get();
  if (mode_ == Mode::OpenWorld) {
    if (struck && !isIntactExplodingProp(*struck)) {
      ++propsBroken_;
      log_.note("broke " + struck->name());
      madeProgress();
    }
    return;
  }
  if (lastShot_.kind == ShotTarget::Kind::Head) {
    // The level's own count is the proof. If it has not risen, the shot missed the head or did not
    // count, and nothing is noted.
    if (level && level->levelsHeadshot > headShotsBeforeShot_) {
      ++headShots_;
      const rh::CharacterHealth* character = struck ? characterOf(*struck) : nullptr;
      log_.note("head shot on " +
                (character ? character->object().name() : std::string(kHostileName)));
      madeProgress();
    }
    return;
  }
  // A prop counts as broken when the struck object is still there but no longer an intact task
  // prop.
  if (struck && !isIntactTaskProp(*struck)) {
    ++propsBroken_;
    log_.note("broke " + struck->name());
    madeProgress();
  }
}

}  // namespace game
