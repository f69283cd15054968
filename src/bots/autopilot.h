#pragma once
// A bot that plays the way a person does: it only taps on-screen buttons and feeds the virtual
// input (look, walk, fire, reload), at the start of each frame like any other input source, and
// reads the scene to decide what to do.
//
// In the campaign scene ("Gameplay") it presses the level's start button, closes the task list
// and any open popup or pause dialog, then, while the game runs:
//   - while the level still needs head shots, it goes for the heads of live hostile zombies;
//   - otherwise for the nearest intact task prop of the current wave that it can see;
//   - it turns the view towards the target by easing the mouse, walks along a planned route
//     when the target is hidden or out of range, and fires only when the ray of its aim meets
//     the target first and no protected character (friendly, or not a hostile zombie) is on or
//     near that line;
//   - it reloads an empty weapon;
// until the level ends. On the level-complete dialog it presses the button wired to
// "OnCLickNextLevel" (and plays the next level); on the continue offer it presses the button
// wired to "OnContinue" once; on the game-over dialog it stops. Each change of decision is
// logged as one "Autopilot: ..." line, and so are each new wave ("Autopilot: wave 2 of 3"), each
// shot that broke a prop ("Autopilot: broke TV") and each head shot ("Autopilot: head shot on
// ZombieNPC").
//
// A plan (see autoplay_plan.h) can add to that: the double-reward advert on each level-complete
// dialog, declining the continue offer, and after a number of completed levels the home button
// or the end of the run; in the open world, when to tap the watch-advert button and after how
// many unlocks the run ends. While an advert covers the screen the bot only waits. It logs the
// weapon it holds in each scene ("Autopilot: weapon 2 out (...)") and the cash the
// level-complete dialog shows ("Autopilot: the dialog shows cash 300").
//
// In the open-world scene ("Razehold") it closes the start dialog and popups the same way and
// shoots the intact exploding props on the default layer with the same aiming, routes and
// safety rules. It logs "Autopilot: unlocked <weapon>" for each weapon the gun game unlocks,
// and taps the gun panel's watch-advert button once after a few unlocks.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "bots/aim_steering.h"
#include "bots/autoplay_plan.h"
#include "bots/route_planner.h"
#include "bots/shot_targets.h"
#include "platform/engine/engine_system.h"
#include "platform/engine/handle.h"
#include "platform/input/virtual_input.h"
#include "platform/physics/physics_types.h"

namespace rh {
class Button;
class Engine;
class PhysicsWorld;
class PlayerCharacter;
class SceneObject;
class Weapon;
class WeaponList;
}  // namespace rh

namespace game {

class LevelsController;
class OpenworldLevel;
class UIController;
class WalkProbe;

class Autopilot final : public rh::EngineSystem, public rh::InputSource {
 public:
  static constexpr std::string_view kSceneName = "Gameplay";
  static constexpr std::string_view kOpenWorldSceneName = "Razehold";
  // Open world, by default: then the watch-advert button.
  static constexpr int kUnlocksBeforeAdvert = AutoplayPlan::kDefaultUnlocksBeforeAdvert;
  static constexpr double kClickInterval = 0.25;   // real seconds between taps on one dialog
  static constexpr float kWalkFacingDegrees = 25;  // walks only when facing its way this well
  static constexpr float kWaypointReach = 0.3f;    // metres
  static constexpr double kReplanSeconds = 2.0;    // game time between route searches
  static constexpr double kStuckSeconds = 1.0;     // without progress: search again
  static constexpr float kStuckDistance = 0.2f;
  static constexpr double kGiveUpSeconds = 8.0;     // on one target before trying another
  static constexpr double kSkipSeconds = 6.0;       // how long a given-up target is left alone
  static constexpr float kNewPlaceDistance = 1.5f;  // from where it gave up on a target
  static constexpr double kBackOffSeconds = 0.4;    // stepping back after bumping into something
  static constexpr float kBumpAhead = 0.45f;        // the spot bumped into, ahead of the feet
  static constexpr float kBumpRadius = 0.35f;       // routes keep off it by this much
  static constexpr double kBumpMemorySeconds = 20;

  // Adds the bot to the engine and makes it an input source (once; later calls return it).
  static Autopilot& install(rh::Engine& engine);
  explicit Autopilot(rh::Engine& engine);

  void feedInput(rh::Engine& engine, rh::VirtualInput& input) override;
  void setPlan(const AutoplayPlan& plan) { plan_ = plan; }

  // What it has done so far, for tests and the log.
  int shotsFired() const { return shotsFired_; }            // presses of Fire1
  int buttonsPressed() const { return buttonsPressed_; }    // HUD buttons tapped
  int shotsHeld() const { return shotsHeld_; }              // aimed shots held back for safety
  int propsBroken() const { return propsBroken_; }          // by its shots
  int headShots() const { return headShots_; }              // scored by its shots
  int weaponsUnlocked() const { return weaponsUnlocked_; }  // seen unlocked in the open world
  int levelsCompleted() const { return levelsCompleted_; }  // in this run
  const std::string& lastDecision() const { return lastText_; }

 private:
  enum class Activity { Idle, Wait, Press, Reload, Aim, Walk, Done };
  enum class Mode { Campaign, OpenWorld };

  struct Skipped {
    rh::ObjectRef object;
    double until = 0;
    glm::vec3 where{0.0f};  // where the bot stood when it gave up
  };

  // Frame steps.
  void feedCampaign(rh::Engine& engine, rh::VirtualInput& input);
  void feedOpenWorld(rh::Engine& engine, rh::VirtualInput& input);
  void resetForScene(rh::Engine& engine);
  void rest(rh::VirtualInput& input);
  bool handleDialogs(rh::Engine& engine, UIController* hud);
  // The campaign's level-end dialogs; true while one of them holds the bot.
  bool handleLevelEnd(rh::Engine& engine, UIController* hud);
  // The level-complete dialog: the double-reward advert if planned, then next, home or the end.
  void finishCompletedLevel(rh::Engine& engine, UIController& hud);
  // True while an advert covers the screen (nothing can be tapped or played).
  bool advertOnScreen(rh::Engine& engine, rh::VirtualInput& input);
  // Taps the OK button of the first shown popup; true when one is shown.
  bool closePopup(rh::Engine& engine);
  void endRun(rh::Engine& engine, const std::string& why);
  // `strict`: only a button wired to `operation`, never another one of the dialog.
  bool pressButtonIn(rh::SceneObject& dialog, std::string_view operation, rh::Engine& engine,
                     bool strict = false);
  // A shown, usable button anywhere in the scene wired to `operation`; null when none is.
  rh::Button* findShownButtonWiredTo(rh::Engine& engine, std::string_view operation);
  bool tap(rh::Button& button, rh::Engine& engine);
  // Open world: logs new unlocks and taps the watch-advert button once.
  void followGunGame(rh::Engine& engine, const OpenworldLevel& gunGame);
  bool tapWatchAdvert(rh::Engine& engine, const OpenworldLevel& gunGame);
  void play(rh::Engine& engine, rh::VirtualInput& input, rh::PlayerCharacter* player,
            rh::WeaponList* fallbackList, LevelsController* level);
  void gatherTargets(rh::Engine& engine, LevelsController* level);
  const ShotTarget* pickVisible(WalkProbe& probe, const glm::vec3& eye, float range,
                                uint32_t layers, const glm::vec3& feet);
  const ShotTarget* pickNearest(const glm::vec3& feet) const;
  void aimAndFire(rh::Engine& engine, rh::VirtualInput& input, const ShotTarget& target,
                  rh::Weapon& weapon, const rh::SceneObject& eye, float sensitivity,
                  const rh::SceneObject& player, const glm::vec3& feet);
  void walkTowards(rh::Engine& engine, rh::VirtualInput& input, const ShotTarget& target,
                   WalkProbe& probe, const glm::vec3& feet, const rh::SceneObject& eye,
                   float sensitivity);
  void rememberBump(const glm::vec3& feet, double now);
  void steer(rh::VirtualInput& input, const glm::vec3& forward, const glm::vec3& wanted,
             float sensitivity, float seconds);
  void press(rh::VirtualInput& input, std::string_view button, bool& pressedFlag);
  // After a shot: logs what it did (a prop broken, a head shot scored).
  void reportLastShot(const LevelsController* level);

  // Targets given up on for a while.
  const Skipped* findSkipped(const rh::SceneObject* object) const;
  bool isSkipped(const rh::SceneObject* object, double now) const;
  void skip(const rh::ObjectRef& object, double now, const glm::vec3& where);

  // Logs a line when the decision differs from the last one.
  void decide(Activity activity, const rh::SceneObject* subject, std::string_view detail = {});

  rh::Engine& engine_;
  AutoplayPlan plan_;
  bool ended_ = false;
  double lastAdvertAt_ = -1e9;  // real time an advert was last on screen
  int levelsCompleted_ = 0;
  Mode mode_ = Mode::Campaign;
  uint32_t sceneSerial_ = 0;
  AimSteering steering_;
  RoutePlanner planner_;

  // Scene state.
  bool startPressed_ = false;
  double nextClickAt_ = 0;
  bool firePressed_ = false;
  ShotTarget lastShot_;  // what the last press of Fire1 was aimed at
  bool lastShotPending_ = false;
  int headShotsBeforeShot_ = 0;
  bool reloadPressed_ = false;
  rh::ObjectRef target_;       // the target being aimed at or walked to
  double targetSince_ = 0;     // game time it became the target
  rh::ObjectRef routeTarget_;  // the target the route leads to
  std::vector<glm::vec3> route_;
  size_t routeIndex_ = 0;
  double routePlannedAt_ = -1e9;
  bool routeFailed_ = false;
  glm::vec3 progressMark_{0.0f};
  double progressMarkAt_ = 0;
  int framesSinceMark_ = 0;
  int walkingFramesSinceMark_ = 0;
  int stuckCount_ = 0;
  double backOffUntil_ = -1;
  glm::vec3 heading_{0.0f, 0.0f, 1.0f};  // the way it last walked
  std::vector<glm::vec3> bumpedSpots_;
  std::vector<double> bumpedAt_;
  bool holdLogged_ = false;  // the hold of fire at the current target is in the log
  int loggedWave_ = -1;
  std::vector<Skipped> skipped_;
  bool reportedUnshootable_ = false;
  bool levelCompleteLogged_ = false;
  bool nextLevelPressed_ = false;  // or home: the dialog has been left
  enum class DoubleReward { Untried, Tapped, Done };
  DoubleReward doubleStep_ = DoubleReward::Untried;
  double doubleTappedAt_ = 0;
  std::string dialogCash_;  // the cash the level-complete dialog showed last
  bool weaponLogged_ = false;
  bool continuePressed_ = false;  // on the continue offer now shown
  int seenGunLevel_ = -1;         // open world: the gun game's gunlevel last seen
  int unlocksThisScene_ = 0;
  bool advertTapped_ = false;
  int advertTries_ = 0;

  // Reused every frame.
  TargetScratch scratch_;
  std::vector<ShotTarget> heads_;
  std::vector<ShotTarget> props_;
  std::vector<rh::SceneObject*> unshootable_;
  std::vector<rh::Button*> buttons_;
  std::vector<rh::RaycastHit> hits_;

  // The last decision, and counters.
  Activity lastActivity_ = Activity::Idle;
  rh::ObjectRef lastSubject_;
  std::string lastDetail_;
  std::string lastText_;
  int shotsFired_ = 0;
  int buttonsPressed_ = 0;
  int shotsHeld_ = 0;
  int propsBroken_ = 0;
  int headShots_ = 0;
  int weaponsUnlocked_ = 0;
};

// The host's --autoplay hook: installs the bots (menus, campaign, open world) in the engine,
// following `plan` (the --autoplay-plan text; empty: the default road). False, with a line on
// stderr, for a plan it cannot follow.
bool installAutopilot(rh::Engine& engine, const std::string& plan);

}  // namespace game
