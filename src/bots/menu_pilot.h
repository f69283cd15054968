#pragma once
// A bot that takes the front end the way a player does, so a headless run can start at the
// boot scene and arrive in a level. Like the autopilot it only taps buttons (through the UI
// pointer, so a button hidden under a dialog cannot be pressed) and moves sliders, at the start
// of each frame like any other input source:
//   - in "Boot", on a first run, it moves the age slider to 19 (an adult), confirms, and gives
//     advert consent; on later runs it waits for the ad service to move on;
//   - in "Main" it dismisses the intro and any shared popup, then (when told) takes the free
//     cash for an advert, then goes play -> gun selection -> (when told: shows, and if need be
//     buys, a given gun) -> level selection -> the button of the stored current level, or, when
//     told, the open-world button instead of the campaign;
//   - back in "Main" from a level when the plan says then=home, it walks to the level
//     selection, reports the open level buttons, and ends the run.
// While an advert covers the screen it only waits. Each step is logged once as a
// "MenuPilot: ..." line, and so is the menu's cash display whenever it changes.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bots/autoplay_plan.h"
#include "bots/dialog_driver.h"
#include "platform/engine/engine_system.h"
#include "platform/engine/handle.h"
#include "platform/input/virtual_input.h"

namespace rh {
class Button;
class Engine;
class SceneObject;
}  // namespace rh

namespace game {

class LevelSelection;
class ProgressWatchdog;

class MenuPilot final : public rh::EngineSystem, public rh::InputSource {
 public:
  static constexpr std::string_view kBootScene = "Boot";
  static constexpr std::string_view kMenuScene = "Main";
  static constexpr double kClickInterval = DialogDriver::kClickInterval;
  static constexpr float kAdultAge = 19.0f;  // the slider's "18+" value

  // Adds the bot to the engine and makes it an input source (once; later calls return it).
  static MenuPilot& install(rh::Engine& engine);
  explicit MenuPilot(rh::Engine& engine);

  // The primary gun to take into the level (shown, and bought if locked and affordable);
  // -1 (the default) keeps the stored selection.
  void setGunToTake(int gun) { gunToTake_ = gun; }
  // Take the main menu's open-world road instead of the campaign.
  void setOpenWorld(bool openWorld) { openWorld_ = openWorld; }
  // The menu part of the plan: road, gun, free cash, and the look after coming home.
  void setPlan(const AutoplayPlan& plan);
  // Told of each step that moves the game on, and where the bot is (null: no watchdog).
  void setWatchdog(ProgressWatchdog* watchdog) { watchdog_ = watchdog; }

  void feedInput(rh::Engine& engine, rh::VirtualInput& input) override;

  int buttonsPressed() const { return dialogs_.taps(); }
  const std::string& lastStep() const { return lastStep_; }

 private:
  void boot();
  void menu(rh::Engine& engine);
  // The dialogs over any screen (adverts, popups, the rating prompt); true while one holds it.
  bool answerOverlays();
  void chooseGun(rh::SceneObject& gunSelection);
  void chooseLevel(rh::Engine& engine, rh::SceneObject& levelSelection);
  // True while the free-cash dialog and its advert hold the bot.
  bool takeFreeCash(rh::Engine& engine, rh::SceneObject& mainMenu);
  // After coming home: logs which level buttons are open and ends the run.
  void reportLevelsAndEnd(rh::Engine& engine, rh::SceneObject& levelSelection);
  void reportCash();

  // Taps the button wired to `operation` (with `argument`, when one is given) under `root`;
  // logs `step` once. True when the tap landed.
  bool press(rh::SceneObject& root, std::string_view operation, std::string_view step,
             std::optional<int> argument = std::nullopt);
  // Taps `button` after logging `step`, unless a dialog covers it.
  bool pressButton(rh::Button& button, std::string_view step);
  void step(std::string_view text);

  rh::Engine& engine_;
  DialogDriver dialogs_;
  ProgressWatchdog* watchdog_ = nullptr;
  int tapsSeen_ = 0;  // the dialog driver's landed taps last reported as progress
  int gunToTake_ = -1;
  bool openWorld_ = false;
  bool gaveUpOnGun_ = false;
  bool freeCash_ = false;
  enum class FreeCash { Untried, Asked, Watched, Done };
  FreeCash freeCashStep_ = FreeCash::Untried;
  double freeCashAskedAt_ = 0;
  int freeCashTries_ = 0;
  bool lookAfterHome_ = false;  // plan: then=home
  bool cameHome_ = false;       // this visit of the menu came back from a level
  bool ended_ = false;
  std::string previousScene_;
  std::string shownCash_;
  std::string openLevels_;  // reused for the report
  uint32_t sceneSerial_ = 0;
  std::string lastStep_;
  std::string lastLine_;  // lastStep_ as logged
  std::vector<LevelSelection*> levelButtons_;
};

}  // namespace game
