#include "bots/autopilot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "bots/autopilot_support.h"
#include "bots/line_of_fire.h"
#include "bots/menu_pilot.h"
#include "bots/range_pilot.h"
#include "bots/walk_probe.h"
#include "level/level.h"
#include "level/levels_controller.h"
#include "level/ui_controller.h"
#include "platform/adsdk/ad_network.h"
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
#include "platform/physics/character_mover.h"
#include "platform/physics/physics_world.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_scripting.h"
#include "ui/generic_popup.h"

namespace game {
namespace {

constexpr float kMinDistance = 1e-4f;
constexpr double kRetryGoalSeconds = 0.5;  // a route that ended where nothing could be seen
constexpr int kStuckLimit = 3;             // searches without progress before giving up
constexpr size_t kMaxBumps = 32;

float flatDistance(const glm::vec3& a, const glm::vec3& b) {
  return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
}

// The capsule's foot, where the route planner's steps start.
glm::vec3 feetOf(const rh::PlayerCharacter& player) {
  glm::vec3 p = player.transform().position();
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
  shape.eyeHeight = eye.y - feet.y;
  return shape;
}

// The name a target goes by in the log: a head by its character.
std::string labelOf(const rh::SceneObject& subject) {
  if (const auto* part = subject.getComponent<rh::BodyPart>(); part && part->isHead) {
    if (const rh::CharacterHealth* c = characterOf(subject)) return c->object().name() + " head";
  }
  return subject.name();
}

}  // namespace

Autopilot& Autopilot::install(rh::Engine& engine) {
  return installBot<Autopilot, rh::PhysicsWorld>(
      engine, "Autopilot: on; it plays the \"" + std::string(kSceneName) + "\" and \"" +
                  std::string(kOpenWorldSceneName) + "\" scenes");
}

bool installAutopilot(rh::Engine& engine, const std::string& planText) {
  AutoplayPlan plan;
  if (!planText.empty()) {
    if (const std::string error = parseAutoplayPlan(planText, plan); !error.empty()) {
      std::fprintf(stderr, "razehold: --autoplay-plan: %s\n", error.c_str());
      return false;
    }
  }
  MenuPilot::install(engine).setPlan(plan);
  Autopilot::install(engine).setPlan(plan);
  RangePilot::install(engine);
  if (!planText.empty()) rh::Log::info("Autopilot: plan " + describePlan(plan));
  return true;
}

Autopilot::Autopilot(rh::Engine& engine) : engine_(engine) {
  heads_.reserve(16);
  props_.reserve(32);
  unshootable_.reserve(8);
  buttons_.reserve(8);
  hits_.reserve(32);
  skipped_.reserve(16);
  route_.reserve(64);
  bumpedSpots_.reserve(kMaxBumps);
  bumpedAt_.reserve(kMaxBumps);
}

// ---- The frame ----

void Autopilot::feedInput(rh::Engine& engine, rh::VirtualInput& input) {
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
    if (lastActivity_ != Activity::Idle) rest(input);
    decide(Activity::Idle, nullptr, "not in a scene it plays");
    return;
  }
  if (scene.serial != sceneSerial_) resetForScene(engine);
  if (mode_ == Mode::Campaign) {
    feedCampaign(engine, input);
  } else {
    feedOpenWorld(engine, input);
  }
}

void Autopilot::feedCampaign(rh::Engine& engine, rh::VirtualInput& input) {
  LevelsController* level = LevelsController::instence.get();
  if (!level) {
    rest(input);
    decide(Activity::Wait, nullptr, "no level controller");
    return;
  }
  if (lastShotPending_) reportLastShot(level);
  if (const Level* current = level->currentLevel.get();
      current && level->levelsWave != loggedWave_ &&
      level->levelsWave < static_cast<int>(current->levelsWave.size())) {
    loggedWave_ = level->levelsWave;
    rh::Log::info("Autopilot: wave " + std::to_string(loggedWave_ + 1) + " of " +
                  std::to_string(current->levelsWave.size()));
  }
  if (advertOnScreen(engine, input)) return;
  UIController* hud = level->_UIController.get();
  if (!hud) hud = UIController::instence.get();
  if (handleLevelEnd(engine, hud)) {
    rest(input);
    return;
  }
  if (handleDialogs(engine, hud)) {
    rest(input);
    return;
  }
  // The level runs from its start button on (the very first level shows it after its
  // opening cut-scene).
  if (!startPressed_ && hud && hud->levelsStartDialog) {
    rest(input);
    decide(Activity::Wait, nullptr, "for the start dialog");
    return;
  }
  if (engine.timeScale() <= 0.0f) {
    rest(input);
    decide(Activity::Wait, nullptr, "the game is frozen");
    return;
  }
  rh::PlayerCharacter* player = nullptr;
  if (const rh::SceneObject* o = level->ourPlayer.get()) {
    player = o->getComponentInChildren<rh::PlayerCharacter>();
  }
  if (!player) player = findPlayer(engine);
  play(engine, input, player, level->player.get(), level);
}

void Autopilot::resetForScene(rh::Engine& engine) {
  sceneSerial_ = engine.activeScene().serial;
  startPressed_ = false;
  nextClickAt_ = 0;
  target_ = {};
  lastShotPending_ = false;
  routeTarget_ = {};
  route_.clear();
  routeIndex_ = 0;
  routePlannedAt_ = -1e9;
  progressMarkAt_ = 0;
  framesSinceMark_ = walkingFramesSinceMark_ = 0;
  stuckCount_ = 0;
  backOffUntil_ = -1;
  bumpedSpots_.clear();
  bumpedAt_.clear();
  holdLogged_ = false;
  loggedWave_ = -1;
  skipped_.clear();
  reportedUnshootable_ = false;
  levelCompleteLogged_ = false;
  nextLevelPressed_ = false;
  doubleStep_ = DoubleReward::Untried;
  dialogCash_.clear();
  weaponLogged_ = false;
  continuePressed_ = false;
  seenGunLevel_ = -1;
  unlocksThisScene_ = 0;
  advertTapped_ = false;
  advertTries_ = 0;
}

void Autopilot::rest(rh::VirtualInput& input) {
  input.setAxis("Horizontal", 0.0f);
  input.setAxis("Vertical", 0.0f);
}

void Autopilot::press(rh::VirtualInput& input, std::string_view button, bool& pressedFlag) {
  input.press(button);
  pressedFlag = true;
}

// ---- Dialogs ----

// Popups first (they sit on top), then the pause dialog, the start dialog and the task list.
bool Autopilot::handleDialogs(rh::Engine& engine, UIController* hud) {
  if (closePopup(engine)) return true;
  if (!hud) return false;
  if (isShown(hud->pauseDialog)) {
    pressButtonIn(*hud->pauseDialog, "OnCLickUnPause", engine);
    return true;
  }
  if (isShown(hud->levelsStartDialog)) {
    if (pressButtonIn(*hud->levelsStartDialog, "OnCLickLevelStart", engine)) startPressed_ = true;
    return true;
  }
  if (isShown(hud->ItemsList)) {
    pressButtonIn(*hud->ItemsList, "ItemsDialogueClose", engine);
    return true;
  }
  return false;
}

bool Autopilot::closePopup(rh::Engine& engine) {
  GenericPopup* popups = GenericPopup::instance.get();
  if (!popups) return false;
  for (const GenericPopup::Popup& popup : popups->popups) {
    if (!isShown(popup.panel)) continue;
    rh::Button* ok = popup.btn_ok.get();
    if (!ok || !ok->isInteractable()) {
      decide(Activity::Wait, popup.panel.get(), "a popup without a button to close it");
      return true;
    }
    decide(Activity::Press, &ok->object());
    tap(*ok, engine);
    return true;
  }
  return false;
}

bool Autopilot::advertOnScreen(rh::Engine& engine, rh::VirtualInput& input) {
  if (!rh::AdNetwork::of(engine).shownAd()) return false;
  lastAdvertAt_ = engine.time().realTime;
  rest(input);
  decide(Activity::Wait, nullptr, "the advert on screen");
  return true;
}

void Autopilot::endRun(rh::Engine& engine, const std::string& why) {
  rh::Log::info("Autopilot: the plan is done (" + why + "); the run ends");
  ended_ = true;
  engine.quit();
}

// The dialog's button wired to `operation`, else its first usable one.
bool Autopilot::pressButtonIn(rh::SceneObject& dialog, std::string_view operation,
                              rh::Engine& engine, bool strict) {
  buttons_.clear();
  dialog.getComponentsInChildren(buttons_);
  rh::Button* chosen = nullptr;
  for (rh::Button* b : buttons_) {
    if (!b->isInteractable()) continue;
    if (!chosen && !strict) chosen = b;
    const bool wired =
        std::any_of(b->onClick.begin(), b->onClick.end(),
                    [&](const rh::TargetCall& c) { return c.operation == operation; });
    if (wired) {
      chosen = b;
      break;
    }
  }
  if (!chosen) {
    decide(Activity::Wait, &dialog,
           strict ? "no button wired to " + std::string(operation) : "no button to press");
    return false;
  }
  decide(Activity::Press, &chosen->object());
  return tap(*chosen, engine);
}

// A tap in the middle of the button, as a finger would; a button that did not take it is tried
// again a little later.
bool Autopilot::tap(rh::Button& button, rh::Engine& engine) {
  const double now = engine.time().realTime;
  if (now < nextClickAt_) return false;
  nextClickAt_ = now + kClickInterval;
  if (!rh::clickObject(button.object())) return false;
  ++buttonsPressed_;
  return true;
}

// ---- Playing ----

void Autopilot::play(rh::Engine& engine, rh::VirtualInput& input, rh::PlayerCharacter* player,
                     rh::WeaponList* fallbackList, LevelsController* level) {
  if (!player) {
    rest(input);
    decide(Activity::Wait, nullptr, "no player");
    return;
  }
  if (player->isDead()) {
    rest(input);
    decide(Activity::Done, nullptr, "the player is dead");
    return;
  }
  rh::Walker* walker = player->walker();
  rh::WeaponList* list = player->weapons.get();
  if (!list) list = fallbackList;
  rh::Weapon* weapon = list ? list->current() : nullptr;
  if (!walker || !weapon) {
    rest(input);
    decide(Activity::Wait, &player->object(), "no walker or no weapon out");
    return;
  }
  if (!weaponLogged_) {
    weaponLogged_ = true;
    rh::Log::info("Autopilot: weapon " + std::to_string(list->currentWeapon()) + " out (" +
                  weapon->displayName + ")");
  }
  const rh::SceneObject* eye = weapon->cameraObject.get();
  if (!eye) eye = &weapon->object();

  if (weapon->ammoInMagazine <= 0 && !weapon->isReloading()) {
    rest(input);
    if (weapon->reserveAmmo <= 0) {
      decide(Activity::Done, &weapon->object(), "out of ammunition");
      return;
    }
    press(input, "Reload", reloadPressed_);
    decide(Activity::Reload, nullptr);
    return;
  }

  rh::PhysicsWorld& world = rh::PhysicsWorld::of(engine);
  world.syncTransforms();  // what moved last frame is seen where it is now
  const glm::vec3 eyePosition = eye->transform().position();
  const glm::vec3 feet = feetOf(*player);
  WalkProbe probe(world, player->object(), shapeOf(*player, eyePosition, feet), hits_);
  probe.avoidSpots(&bumpedSpots_, kBumpRadius);

  gatherTargets(engine, level);
  if (const ShotTarget* target =
          pickVisible(probe, eyePosition, weapon->range, weapon->hitMask, feet)) {
    aimAndFire(engine, input, *target, *weapon, *eye, walker->lookSensitivity, player->object(),
               feet);
    return;
  }
  const ShotTarget* goal = pickNearest(feet);
  if (!goal) {
    rest(input);
    decide(
        Activity::Wait, nullptr,
        mode_ == Mode::OpenWorld ? "nothing left to shoot" : "nothing left to shoot in this wave");
    return;
  }
  probe.aimAt(*goal, weapon->range, weapon->hitMask);
  // A target given up on is shot from somewhere else next time.
  if (const Skipped* s = findSkipped(goal->object.get()))
    probe.stayAwayFrom(s->where, kNewPlaceDistance);
  walkTowards(engine, input, *goal, probe, feet, *eye, walker->lookSensitivity);
}

void Autopilot::gatherTargets(rh::Engine& engine, LevelsController* levelController) {
  heads_.clear();
  props_.clear();
  unshootable_.clear();
  if (mode_ == Mode::OpenWorld) {
    collectExplodingProps(engine, scratch_, props_);
    return;
  }
  if (!levelController) return;
  const LevelsController& level = *levelController;
  const Level* current = level.currentLevel.get();
  if (!current) return;
  if (current->headShotCount > level.levelsHeadshot) collectHostileHeads(engine, scratch_, heads_);
  const int waves = static_cast<int>(current->levelsWave.size());
  if (level.levelsWave >= 0 && level.levelsWave < waves) {
    const Level::Wave& wave = current->levelsWave[static_cast<size_t>(level.levelsWave)];
    if (rh::SceneObject* parent = wave.waveParent.get()) {
      collectWaveProps(*parent, scratch_, props_, unshootable_);
    }
  }
  if (!unshootable_.empty() && !reportedUnshootable_) {
    reportedUnshootable_ = true;
    for (const rh::SceneObject* o : unshootable_) {
      rh::Log::error("Autopilot: task prop \"" + o->name() +
                     "\" has no collider of its own; no shot can break it");
    }
  }
  // Breaking the last prop of the last wave ends the level, and owing head shots then loses
  // it: that prop waits while there is a zombie left to score them on.
  if (!heads_.empty() && level.levelsWave == waves - 1 && level.wavesEnemy <= 1) props_.clear();
}

// The nearest target seen from the eyes and within range: heads before props, and the current
// target before any other, so the bot does not swap between two it can both see.
const ShotTarget* Autopilot::pickVisible(WalkProbe& probe, const glm::vec3& eye, float range,
                                         uint32_t layers, const glm::vec3& feet) {
  const double now = engine_.time().gameTime;
  for (const std::vector<ShotTarget>* list : {&heads_, &props_}) {
    const ShotTarget* best = nullptr;
    float bestDistance = 0;
    for (const ShotTarget& t : *list) {
      if (isSkipped(t.object.get(), now)) continue;
      probe.aimAt(t, range, layers);
      if (!probe.canShootFrom(eye)) continue;
      if (t.object == target_) return &t;
      const float d = flatDistance(feet, t.aimPoint);
      if (!best || d < bestDistance) {
        best = &t;
        bestDistance = d;
      }
    }
    if (best) return best;
  }
  return nullptr;
}

const ShotTarget* Autopilot::pickNearest(const glm::vec3& feet) const {
  const double now = engine_.time().gameTime;
  for (bool honourSkips : {true, false}) {
    for (const std::vector<ShotTarget>* list : {&heads_, &props_}) {
      const ShotTarget* best = nullptr;
      float bestDistance = 0;
      for (const ShotTarget& t : *list) {
        if (honourSkips && isSkipped(t.object.get(), now)) continue;
        const float d = flatDistance(feet, t.aimPoint);
        if (!best || d < bestDistance) {
          best = &t;
          bestDistance = d;
        }
      }
      if (best) return best;
    }
  }
  return nullptr;
}

void Autopilot::aimAndFire(rh::Engine& engine, rh::VirtualInput& input, const ShotTarget& target,
                           rh::Weapon& weapon, const rh::SceneObject& eye, float sensitivity,
                           const rh::SceneObject& player, const glm::vec3& feet) {
  const double now = engine.time().gameTime;
  if (!(target_ == target.object)) {
    target_ = target.object;
    targetSince_ = now;
    holdLogged_ = false;
  }
  rest(input);  // a person stands still to shoot
  decide(Activity::Aim, target.object.get());

  rh::PhysicsWorld& world = rh::PhysicsWorld::of(engine);
  const glm::vec3 origin = eye.transform().position();
  const glm::vec3 look = weapon.lookDirection();
  rh::RaycastHit hit;
  const bool onTarget = rh::nearestHitIgnoring(world, rh::Ray{origin, look}, weapon.range,
                                               weapon.hitMask, &player, hits_, hit) &&
                        hitsTarget(hit, target);
  if (onTarget && weapon.canFire()) {
    if (lineOfFireClear(world, origin, look, hit.distance, weapon.hitMask, player, hits_)) {
      // No turning in this frame: the shot goes exactly where it was checked.
      press(input, "Fire1", firePressed_);
      ++shotsFired_;
      lastShot_ = target;
      lastShotPending_ = true;
      if (const LevelsController* level = LevelsController::instence.get()) {
        headShotsBeforeShot_ = level->levelsHeadshot;
      }
      return;
    }
    ++shotsHeld_;
    if (!holdLogged_) {
      holdLogged_ = true;
      rh::Log::info("Autopilot: holding fire at " + labelOf(*target.object) +
                    ": a protected character is by the line of fire");
    }
  }
  if (now - targetSince_ > kGiveUpSeconds) {
    rh::Log::info("Autopilot: giving up on " + labelOf(*target.object) + " for now");
    skip(target.object, now, feet);
    target_ = {};
  }
  steer(input, look, target.aimPoint - origin, sensitivity,
        static_cast<float>(engine.time().realFrameTime));
}

void Autopilot::walkTowards(rh::Engine& engine, rh::VirtualInput& input, const ShotTarget& goal,
                            WalkProbe& probe, const glm::vec3& feet, const rh::SceneObject& eye,
                            float sensitivity) {
  const double now = engine.time().gameTime;
  if (!(target_ == goal.object)) {
    target_ = goal.object;
    targetSince_ = now;
    holdLogged_ = false;
  }
  // Bumped into something: a step back, as a person would, before the new route.
  if (now < backOffUntil_) {
    input.setAxis("Horizontal", 0.0f);
    input.setAxis("Vertical", -1.0f);
    decide(Activity::Walk, goal.object.get());
    return;
  }
  // Progress is judged once a second; a walker that has not moved remembers the spot it bumped
  // into, steps back and searches again, and after a few tries leaves the target for a while.
  bool replan = !(routeTarget_ == goal.object) || now - routePlannedAt_ > kReplanSeconds ||
                (routeIndex_ >= route_.size() && now - routePlannedAt_ > kRetryGoalSeconds);
  if (now - progressMarkAt_ >= kStuckSeconds) {
    // Turning on the spot is no lack of progress: only a second spent mostly walking counts.
    const bool walkedMostly = walkingFramesSinceMark_ * 2 > framesSinceMark_;
    const bool stuck = walkedMostly && flatDistance(feet, progressMark_) < kStuckDistance &&
                       routeTarget_ == goal.object;
    stuckCount_ = stuck ? stuckCount_ + 1 : 0;
    progressMark_ = feet;
    progressMarkAt_ = now;
    framesSinceMark_ = walkingFramesSinceMark_ = 0;
    if (stuck && stuckCount_ < kStuckLimit) {
      rememberBump(feet, now);
      backOffUntil_ = now + kBackOffSeconds;
      routeTarget_ = {};  // a new route once it has stepped back
      input.setAxis("Vertical", -1.0f);
      return;
    }
  }
  if (stuckCount_ >= kStuckLimit) {
    rh::Log::info("Autopilot: cannot get through to " + labelOf(*goal.object) + " for now");
    skip(goal.object, now, feet);
    stuckCount_ = 0;
    rest(input);
    return;
  }
  if (replan) {
    routeTarget_ = goal.object;
    routePlannedAt_ = now;
    routeIndex_ = 0;
    if (!planner_.plan(feet, goal.aimPoint, probe, route_)) {
      rh::Log::info("Autopilot: no route to a place that sees " + labelOf(*goal.object));
      skip(goal.object, now, feet);
      rest(input);
      return;
    }
  }
  while (routeIndex_ < route_.size() && flatDistance(feet, route_[routeIndex_]) < kWaypointReach) {
    ++routeIndex_;
  }
  // Past the route's end (where the target should have come into view) it heads straight on.
  const glm::vec3 next = routeIndex_ < route_.size() ? route_[routeIndex_] : goal.aimPoint;
  const glm::vec3 eyePosition = eye.transform().position();
  const glm::vec3 forward = eye.transform().forward();
  const glm::vec3 heading(next.x - eyePosition.x, 0.0f, next.z - eyePosition.z);
  const AimError error = aimError(forward, heading);
  if (glm::length(heading) > kMinDistance) heading_ = glm::normalize(heading);
  steer(input, forward, heading, sensitivity, static_cast<float>(engine.time().realFrameTime));
  const bool facingIt = std::fabs(error.yawDegrees) < kWalkFacingDegrees;
  input.setAxis("Horizontal", 0.0f);
  input.setAxis("Vertical", facingIt ? 1.0f : 0.0f);
  ++framesSinceMark_;
  if (facingIt) ++walkingFramesSinceMark_;
  decide(Activity::Walk, goal.object.get());
}

void Autopilot::rememberBump(const glm::vec3& feet, double now) {
  for (size_t i = 0; i < bumpedSpots_.size();) {
    if (now - bumpedAt_[i] > kBumpMemorySeconds || bumpedSpots_.size() >= kMaxBumps) {
      bumpedSpots_.erase(bumpedSpots_.begin() + static_cast<std::ptrdiff_t>(i));
      bumpedAt_.erase(bumpedAt_.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
  bumpedSpots_.push_back(feet + heading_ * kBumpAhead);
  bumpedAt_.push_back(now);
}

void Autopilot::steer(rh::VirtualInput& input, const glm::vec3& forward, const glm::vec3& wanted,
                      float sensitivity, float seconds) {
  const MouseDelta d = steering_.step(aimError(forward, wanted), seconds, sensitivity);
  if (d.x != 0.0f) input.setAxis("Mouse X", d.x);
  if (d.y != 0.0f) input.setAxis("Mouse Y", d.y);
}

// The shot was fired in the frame after the press; its effects are there to see now.
void Autopilot::reportLastShot(const LevelsController* level) {
  lastShotPending_ = false;
  const rh::SceneObject* struck = lastShot_.object.get();
  if (mode_ == Mode::OpenWorld) {
    if (struck && !isIntactExplodingProp(*struck)) {
      ++propsBroken_;
      rh::Log::info("Autopilot: broke " + struck->name());
    }
    return;
  }
  if (lastShot_.kind == ShotTarget::Kind::Head) {
    if (level && level->levelsHeadshot > headShotsBeforeShot_) {
      ++headShots_;
      const rh::CharacterHealth* character = struck ? characterOf(*struck) : nullptr;
      rh::Log::info("Autopilot: head shot on " +
                    (character ? character->object().name() : std::string(kHostileName)));
    }
    return;
  }
  if (struck && !isIntactTaskProp(*struck)) {
    ++propsBroken_;
    rh::Log::info("Autopilot: broke " + struck->name());
  }
}

// ---- Skipped targets ----

const Autopilot::Skipped* Autopilot::findSkipped(const rh::SceneObject* object) const {
  if (!object) return nullptr;
  const rh::ObjectRef ref(object);
  for (const Skipped& s : skipped_) {
    if (s.object == ref) return &s;
  }
  return nullptr;
}

bool Autopilot::isSkipped(const rh::SceneObject* object, double now) const {
  const Skipped* s = findSkipped(object);
  return s && s->until > now;
}

void Autopilot::skip(const rh::ObjectRef& object, double now, const glm::vec3& where) {
  std::erase_if(skipped_, [&](const Skipped& s) {
    return s.until <= now || !s.object || s.object == object;
  });
  skipped_.push_back({object, now + kSkipSeconds, where});
}

// ---- The log ----

void Autopilot::decide(Activity activity, const rh::SceneObject* subject, std::string_view detail) {
  const rh::ObjectRef ref(subject);
  if (activity == lastActivity_ && ref == lastSubject_ && detail == lastDetail_) return;
  lastActivity_ = activity;
  lastSubject_ = ref;
  lastDetail_.assign(detail);
  std::string text = "Autopilot: ";
  switch (activity) {
    case Activity::Idle:
      text += "idle";
      break;
    case Activity::Wait:
      text += "waiting";
      break;
    case Activity::Press:
      text += "press";
      break;
    case Activity::Reload:
      text += "reload";
      break;
    case Activity::Aim:
      text += "target";
      break;
    case Activity::Walk:
      text += "walk to";
      break;
    case Activity::Done:
      break;
  }
  if (activity == Activity::Done) {
    text += detail;
    if (subject) text += " (" + labelOf(*subject) + ")";
  } else {
    if (subject) text += " " + labelOf(*subject);
    if (!detail.empty()) text += " (" + std::string(detail) + ")";
  }
  lastText_ = text;
  rh::Log::info(text);
}

}  // namespace game
