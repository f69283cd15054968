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
//
// It is made of parts with one job each: the dialog driver (dialog_driver.h, shared with the
// menu pilot) taps buttons and answers the dialogs that may cover any screen, the target picker
// (target_picker.h) chooses what to shoot, the navigator (navigator.h) walks there, and the
// decision log (decision_log.h) tells the story. This class runs the scenes' flow: dialogs,
// level ends, the gun game, and aiming and firing. Each step that moves the game on is reported
// to the progress watchdog, which ends a run that has got stuck.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "bots/autoplay_plan.h"
#include "bots/decision_log.h"
#include "bots/dialog_driver.h"
#include "bots/door_ahead.h"
#include "bots/navigator.h"
#include "bots/shot_targets.h"
#include "bots/target_picker.h"
#include "platform/engine/engine_system.h"
#include "platform/engine/handle.h"
#include "platform/input/virtual_input.h"
#include "platform/physics/physics_types.h"

namespace rh {
class Button;
class Engine;
class PlayerCharacter;
class SceneObject;
class Weapon;
class WeaponList;
}  // namespace rh

namespace game {

class LevelsController;
class OpenworldLevel;
class ProgressWatchdog;
class UIController;
class WalkProbe;

class Autopilot final : public rh::EngineSystem, public rh::InputSource {
 public:
  static constexpr std::string_view kSceneName = "Gameplay";
  static constexpr std::string_view kOpenWorldSceneName = "Razehold";
  // Open world, by default: then the watch-advert button.
  static constexpr int kUnlocksBeforeAdvert = AutoplayPlan::kDefaultUnlocksBeforeAdvert;
  static constexpr double kClickInterval = DialogDriver::kClickInterval;

  // Adds the bot to the engine and makes it an input source (once; later calls return it).
  static Autopilot& install(rh::Engine& engine);
  explicit Autopilot(rh::Engine& engine);

  void feedInput(rh::Engine& engine, rh::VirtualInput& input) override;
  void setPlan(const AutoplayPlan& plan);
  // Told of each step that moves the game on, and where the bot is (null: no watchdog).
  void setWatchdog(ProgressWatchdog* watchdog) { watchdog_ = watchdog; }

  // What it has done so far, for tests and the log.
  int shotsFired() const { return shotsFired_; }            // presses of Fire1
  int buttonsPressed() const { return dialogs_.taps(); }    // HUD buttons tapped
  int shotsHeld() const { return shotsHeld_; }              // aimed shots held back for safety
  int propsBroken() const { return propsBroken_; }          // by its shots
  int headShots() const { return headShots_; }              // scored by its shots
  int weaponsUnlocked() const { return weaponsUnlocked_; }  // seen unlocked in the open world
  int levelsCompleted() const { return levelsCompleted_; }  // in this run
  const std::string& lastDecision() const { return log_.lastText(); }

 private:
  using Activity = DecisionLog::Activity;
  enum class Mode { Campaign, OpenWorld };

  // The level-complete dialog and the continue offer of the level in play.
  struct LevelEnd {
    bool completeLogged = false;
    bool left = false;  // next or home pressed: the dialog has been left
    enum class Double { Untried, Tapped, Done } doubleStep = Double::Untried;
    double doubleTappedAt = 0;
    std::string dialogCash;  // the cash the dialog showed last
    bool continuePressed = false;
  };
  // A key being fetched for a locked door.
  struct KeyFetch {
    static constexpr float kReachRadius = 0.3f;  // standing this close picks it up
    static constexpr double kRetrySeconds = 20;  // after a key could not be reached
    rh::ObjectRef key;
    bool fetching = false;
    double retryAt = 0;
  };
  // The open world's gun game, as the bot follows it.
  struct GunGame {
    int seenLevel = -1;  // the gun game's gunlevel last seen
    int unlocksThisScene = 0;
    bool advertTapped = false;
    int advertTries = 0;
  };

  // Frame steps.
  void feedCampaign(rh::Engine& engine, rh::VirtualInput& input);
  void feedOpenWorld(rh::Engine& engine, rh::VirtualInput& input);
  void resetForScene(rh::Engine& engine);
  void rest(rh::VirtualInput& input);
  // The dialogs over everything (adverts, the rating prompt, popups); true while one holds it.
  bool answerOverlays(rh::VirtualInput& input);
  bool handleDialogs(UIController* hud);
  // The campaign's level-end dialogs; true while one of them holds the bot.
  bool handleLevelEnd(rh::Engine& engine, UIController* hud);
  // The level-complete dialog: the double-reward advert if planned, then next, home or the end.
  void finishCompletedLevel(rh::Engine& engine, UIController& hud);
  void endRun(rh::Engine& engine, const std::string& why);
  // Taps `dialog`'s button wired to `operation`; unless `strict`, its first usable one when none
  // is. True when the tap landed.
  bool pressButtonIn(rh::SceneObject& dialog, std::string_view operation, bool strict = false);
  bool press(rh::Button& button);
  // Open world: logs new unlocks and taps the watch-advert button once.
  void followGunGame(rh::Engine& engine, const OpenworldLevel& gunGame);
  bool tapWatchAdvert(const OpenworldLevel& gunGame);
  void play(rh::Engine& engine, rh::VirtualInput& input, rh::PlayerCharacter* player,
            rh::WeaponList* fallbackList, LevelsController* level);
  void aimAndFire(rh::Engine& engine, rh::VirtualInput& input, const ShotTarget& target,
                  rh::Weapon& weapon, const rh::SceneObject& eye, float sensitivity,
                  const rh::SceneObject& player, const glm::vec3& feet);
  void walkTowards(rh::Engine& engine, rh::VirtualInput& input, const ShotTarget& goal,
                   WalkProbe& probe, const glm::vec3& feet, const rh::SceneObject& eye,
                   const rh::SceneObject& walker, float sensitivity);
  // Walking to a key that a locked door waits for, once a target could not be reached; true
  // while that is what the bot does this frame.
  bool fetchKey(rh::Engine& engine, rh::VirtualInput& input, WalkProbe& probe,
                const glm::vec3& feet, const rh::SceneObject& eye, const rh::SceneObject& walker,
                float sensitivity);
  // A closed door in view within reach is tapped open; true when it was this frame.
  bool openDoorAhead(rh::Engine& engine, rh::VirtualInput& input, const rh::SceneObject& eye,
                     const rh::SceneObject& walker, const glm::vec3& feet);
  void pressKey(rh::VirtualInput& input, std::string_view button, bool& pressedFlag);
  // After a shot: logs what it did (a prop broken, a head shot scored).
  void reportLastShot(const LevelsController* level);
  void madeProgress();

  rh::Engine& engine_;
  AutoplayPlan plan_;
  DialogDriver dialogs_;
  TargetPicker targets_;
  Navigator navigator_;
  DecisionLog log_{"Autopilot: "};
  ProgressWatchdog* watchdog_ = nullptr;
  bool ended_ = false;
  int levelsCompleted_ = 0;
  Mode mode_ = Mode::Campaign;
  uint32_t sceneSerial_ = 0;
  int tapsSeen_ = 0;  // the dialog driver's landed taps last reported as progress
  int decisionsSeen_ = 0;

  // Scene state.
  bool startPressed_ = false;
  bool firePressed_ = false;
  bool reloadPressed_ = false;
  ShotTarget lastShot_;  // what the last press of Fire1 was aimed at
  bool lastShotPending_ = false;
  int headShotsBeforeShot_ = 0;
  bool holdLogged_ = false;  // the hold of fire at the current target is in the log
  double doorTappedAt_ = -1e9;
  DoorCrossing crossing_;  // the door last opened, until the bot has walked through it
  KeyFetch keys_;
  int loggedWave_ = -1;
  bool reportedUnshootable_ = false;
  bool weaponLogged_ = false;
  LevelEnd levelEnd_;
  GunGame gunGame_;

  std::vector<rh::RaycastHit> hits_;  // reused every frame

  int shotsFired_ = 0;
  int shotsHeld_ = 0;
  int propsBroken_ = 0;
  int headShots_ = 0;
  int weaponsUnlocked_ = 0;
  bool invertY_ = false;  // the player's look setting, undone when steering
};

// The host's --autoplay hook: installs the bots (menus, campaign, open world) and their progress
// watchdog in the engine, following `plan` (the --autoplay-plan text; empty: the default road).
// False, with a line on stderr, for a plan it cannot follow or one that names a gun, level or
// count the game does not have.
bool installAutopilot(rh::Engine& engine, const std::string& plan);

}  // namespace game
