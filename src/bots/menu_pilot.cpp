/*
 * Drives the boot and menu scenes from feedInput, one frame at a time, by looking at what is on
 * screen and choosing a single move for it. Dialogs over the screen come first; after them boot()
 * or menu() picks the handler for the panel that is showing. Handlers don't wait for results: they
 * return, and the next frame reads the screen and the stored preferences again. Only a few things
 * are remembered between frames, such as the free-cash stage and having given up on a gun. Taps go
 * through press and pressButton to the dialog driver, and progress goes to the watchdog.
 */
#include "bots/menu_pilot.h"

#include <algorithm>
#include <memory>

#include "ads/ads_manager.h"
#include "bots/autopilot_support.h"
#include "bots/progress_watchdog.h"
#include "frontend/age_question.h"
#include "frontend/level_selection.h"
#include "frontend/loading_game_manager.h"
#include "frontend/main_ui_controller.h"
#include "frontend/weapon_selection.h"
#include "platform/adsdk/ad_network.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/log/log.h"
#include "platform/media/quality_settings.h"
#include "platform/ui/button.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_scripting.h"
#include "state/prefs_manager.h"
#include "ui/generic_popup.h"

namespace game {
namespace {

constexpr std::string_view kLevelScene = "Gameplay";
// Real seconds the free-cash dialog is given to open, or to close with the reward after the
// advert, before the bot moves on without it.
constexpr double kFreeCashPatience = 1.5;
constexpr int kFreeCashTries = 3;  // taps on the watch button before the dialog is closed

// Null both when the handle no longer leads to an object and when the object or a parent is
// inactive, so callers need one test for "on screen".
rh::SceneObject* shown(const rh::ObjectRef& object) {
  rh::SceneObject* o = object.get();
  return o && o->activeInHierarchy() ? o : nullptr;
}

}  // namespace

MenuPilot& MenuPilot::install(rh::Engine& engine) {
  // The menu's quality setting is one of the systems it reaches.
  return installBot<MenuPilot, rh::QualitySettings>(
      engine, "MenuPilot: on; it answers the boot questions and goes through the menu");
}

MenuPilot::MenuPilot(rh::Engine& engine) : engine_(engine), dialogs_(engine) {
  levelButtons_.reserve(32);
  lastLine_.reserve(128);
}

// Overwrites whatever setGunToTake and setOpenWorld set before. The dialog driver gets the same
// plan for the overlays it answers.
void MenuPilot::setPlan(const AutoplayPlan& plan) {
  gunToTake_ = plan.gun;
  openWorld_ = plan.road == AutoplayPlan::Road::OpenWorld;
  freeCash_ = plan.freeCash;
  lookAfterHome_ = plan.then == AutoplayPlan::AfterLevels::Home;
  dialogs_.setPlan(plan);
}

void MenuPilot::feedInput(rh::Engine& engine, rh::VirtualInput&) {
  if (ended_) return;
  const rh::SceneInfo& scene = engine.activeScene();
  // The serial is compared, not the name, so loading the same scene again also starts a fresh
  // visit.
  if (scene.serial != sceneSerial_) {
    sceneSerial_ = scene.serial;
    gaveUpOnGun_ = false;
    // Must be worked out before previousScene_ is overwritten on the next line, or the scene just
    // left would be lost.
    cameHome_ = lookAfterHome_ && scene.name == kMenuScene && previousScene_ == kLevelScene;
    previousScene_ = scene.name;
    // Forgetting the amount makes reportCash log it again on this visit, even if it has not
    // changed.
    shownCash_.clear();
    dialogs_.resetForScene();
    if (watchdog_) watchdog_->progress();
    step("scene \"" + scene.name + "\"");
  }
  // In other scenes the bot neither taps nor tells the watchdog where it is.
  if (scene.name != kBootScene && scene.name != kMenuScene) return;
  if (!answerOverlays()) {
    if (scene.name == kBootScene) {
      boot();
    } else {
      menu(engine);
    }
  }
  if (!watchdog_) return;
  // Comparing the count catches a tap from whichever handler made it, so the handlers need not
  // report their taps themselves.
  if (dialogs_.freshTaps() != tapsSeen_) {
    tapsSeen_ = dialogs_.freshTaps();
    watchdog_->progress();
  }
  // Sent on each frame in these scenes, also when step had nothing new to log.
  watchdog_->at(lastLine_);
}

// ---- Boot ----

void MenuPilot::boot() {
  AdsManager* ads = AdsManager::Instance(engine_);
  rh::SceneObject* consent = ads ? shown(ads->adsConsentPopup) : nullptr;
  if (!consent) {
    step("waiting for the ad service to move on");
    return;
  }
  AgeQuestion* age = consent->getComponentInChildren<AgeQuestion>();
  if (age && age->isActiveAndEnabled()) {
    rh::Slider* slider = ads->AgeSlider.get();
    // Moving the slider and confirming take separate frames: this one returns, and a later one
    // finds the value high enough and goes on to the button. A slider move is no tap, so the count
    // in feedInput would miss it and the watchdog is told here.
    if (slider && slider->value() < kAdultAge) {
      step("age slider to 19");
      slider->setValue(std::min(kAdultAge, slider->maxValue()));
      if (watchdog_) watchdog_->progress();
      return;
    }
    press(age->object(), "Confirm", "confirm the age");
    return;
  }
  press(*consent, "SetConsent", "give advert consent", 1);
}

// ---- The menu ----

void MenuPilot::menu(rh::Engine& engine) {
  // The checks run from what covers the menu to what lies beneath: the intro, then the loading
  // screens, then the panels. The first that matches takes the frame.
  if (auto* intro = engine.findComponent<LoadingGame_Manager>();
      intro && intro->isActiveAndEnabled()) {
    press(intro->object(), "btnPlayClick", "dismiss the intro");
    return;
  }
  MainUIController* menu = MainUIController::Instance.get();
  if (!menu) {
    step("waiting for the main menu");
    return;
  }
  reportCash();
  if (shown(menu->loading) || shown(menu->LoadingRazehold)) {
    step("loading");
    return;
  }
  if (rh::SceneObject* panel = shown(menu->mainMenu)) {
    // Once takeFreeCash returns false the bot goes on to the play button in the same frame. While
    // it returns true, play is left alone.
    if (freeCash_ && freeCashStep_ != FreeCash::Done && takeFreeCash(engine, *panel)) return;
    if (openWorld_) {
      press(*panel, "OnClickPlayRazehold", "open world");
    } else {
      press(*panel, "OnClickPlay", "play");
    }
    return;
  }
  if (rh::SceneObject* panel = shown(menu->gunSelection)) {
    chooseGun(*panel);
    return;
  }
  if (rh::SceneObject* panel = shown(menu->levelsSelection)) {
    chooseLevel(engine, *panel);
    return;
  }
  step("waiting for a menu screen");
}

// Returns true even when nothing could be tapped, such as during an advert, so that the screen
// underneath is left alone until the overlay has gone.
bool MenuPilot::answerOverlays() {
  const DialogDriver::Overlay overlay = dialogs_.answerOverlays();
  switch (overlay.kind) {
    case DialogDriver::Overlay::Kind::None:
      return false;
    case DialogDriver::Overlay::Kind::Advert:
      step(overlay.acted ? std::string(overlay.text) : std::string("watching the advert"));
      break;
    case DialogDriver::Overlay::Kind::Popup:
      step(overlay.text.empty() ? std::string("close the popup")
                                : "close the popup \"" + std::string(overlay.text) + "\"");
      break;
    case DialogDriver::Overlay::Kind::RatingPrompt:
    case DialogDriver::Overlay::Kind::RatingPanel:
      step(overlay.button
               ? "answer " + std::string(overlay.text) + " with " + overlay.button->object().name()
               : std::string(overlay.text));
      break;
  }
  if (overlay.acted && watchdog_) watchdog_->progress();
  return true;
}

void MenuPilot::chooseGun(rh::SceneObject& gunSelection) {
  // Buying a gun is spread over several frames: show it, buy it if it is locked, confirm, then
  // play. The stage is not stored but read from the open dialogs and the preferences. The dialogs
  // are looked at first because they lie over the gun buttons.
  WeaponSelection* shop = WeaponSelection::instance.get();
  if (gunToTake_ >= 0 && !gaveUpOnGun_ && shop) {
    if (rh::SceneObject* dialog = shown(shop->notEnoughCash)) {
      press(*dialog, "OnClickNotEnoughCashOK", "not enough cash for the gun; keep the stored one");
      // Stays set until the next scene change, so the bot goes on with the stored gun instead of
      // trying to buy again.
      gaveUpOnGun_ = true;
      return;
    }
    if (rh::SceneObject* dialog = shown(shop->primaryBuyPopUp)) {
      press(*dialog, "OnClickYes", "confirm the purchase", 1);
      return;
    }
    if (PrefsManager::getSelectedGun() != gunToTake_) {
      // press also fails when the button is covered or the tap did not land, and those cases are
      // worth another try next frame. The second search tells them apart from a gun that has no
      // button, and only that makes the bot give up.
      if (!press(gunSelection, "OnClickGunButton", "show gun " + std::to_string(gunToTake_),
                 gunToTake_) &&
          !dialogs_.findButton(gunSelection, "OnClickGunButton", gunToTake_)) {
        step("no button for gun " + std::to_string(gunToTake_) + "; keep the stored one");
        gaveUpOnGun_ = true;
      }
      return;
    }
    if (PrefsManager::getGunStatus(gunToTake_) != PrefsManager::unLocked) {
      press(gunSelection, "OnClickBuy", "buy gun " + std::to_string(gunToTake_), 1);
      return;
    }
  }
  // Reached when no gun was asked for, when the bot gave up or there is no shop, and when the
  // wanted gun is both selected and unlocked.
  press(gunSelection, "OnClickGunSelectionPlay", "to the level selection");
}

void MenuPilot::chooseLevel(rh::Engine& engine, rh::SceneObject& levelSelection) {
  if (cameHome_) {
    reportLevelsAndEnd(engine, levelSelection);
    return;
  }
  const int level = PrefsManager::getCurrentLevel();
  levelButtons_.clear();
  levelSelection.getComponentsInChildren(levelButtons_);
  for (LevelSelection* b : levelButtons_) {
    // levelNo and the stored level both count from 0, while the log adds 1: stored level 4 is
    // reported as level 5.
    if (b->levelNo != level) continue;
    rh::Button* button = b->levelButton.get();
    // A locked button is logged and left alone; no other level is tried in its place.
    if (!button || !button->isInteractable()) {
      step("the button of level " + std::to_string(level + 1) + " is locked");
      return;
    }
    pressButton(*button, "level " + std::to_string(level + 1));
    return;
  }
  step("no button for level " + std::to_string(level + 1));
}

// ---- The plan's extras ----

bool MenuPilot::takeFreeCash(rh::Engine& engine, rh::SceneObject& mainMenu) {
  MainUIController* menu = MainUIController::Instance.get();
  rh::SceneObject* dialog = menu ? shown(menu->FreeCashDialoge) : nullptr;
  const double now = engine.time().realTime;
  // Goes from Untried to Asked once the dialog is open or its button was tapped, and to Watched
  // once the advert button was tapped. From Watched it ends in Done, or returns to Asked for
  // another try. Done is final, also across scene changes, so the cash is sought once per run.
  switch (freeCashStep_) {
    case FreeCash::Untried:
      if (dialog || press(mainMenu, "FreeCash", "free cash")) {
        freeCashStep_ = FreeCash::Asked;
        freeCashAskedAt_ = now;
      } else if (!dialogs_.findButton(mainMenu, "FreeCash")) {
        step("no free-cash control in the main menu");
        freeCashStep_ = FreeCash::Done;
        return false;
      }
      return true;
    case FreeCash::Asked:
      if (!dialog) {
        // Asked at 10.0, the dialog has until 11.5 to appear.
        if (now - freeCashAskedAt_ < kFreeCashPatience) return true;
        step("the free-cash dialog did not open");
        freeCashStep_ = FreeCash::Done;
        return false;
      }
      if (press(*dialog, "OnWatchVideo",
                freeCashTries_ == 0
                    ? std::string("watch the free-cash advert")
                    : "watch the free-cash advert, try " + std::to_string(freeCashTries_ + 1))) {
        ++freeCashTries_;
        freeCashStep_ = FreeCash::Watched;
        freeCashAskedAt_ = now;
      }
      return true;
    case FreeCash::Watched:
      // The reward closes the dialog; one still open a while after the advert paid nothing.
      if (!dialog) {
        step("free cash taken");
        freeCashStep_ = FreeCash::Done;
        return false;
      }
      // The wait starts at the later of the tap and the advert, so a long advert does not use it
      // up. With the tap at 10.0 and the last advert at 40.0, the dialog has until 41.5 to close.
      if (now - std::max(freeCashAskedAt_, dialogs_.lastAdvertAt()) < kFreeCashPatience) {
        return true;
      }
      // No advert was ready yet (a popup said so): a player tries again a little later.
      if (freeCashTries_ < kFreeCashTries) {
        freeCashStep_ = FreeCash::Asked;
        return true;
      }
      // Done is set only when the closing tap landed; otherwise the next frame tries again, since
      // an open dialog would still cover the play button.
      if (press(*dialog, "FreeCashNo", "no free cash came; close the dialog")) {
        freeCashStep_ = FreeCash::Done;
      }
      return true;
    case FreeCash::Done:
      return false;
  }
  return false;
}

void MenuPilot::reportLevelsAndEnd(rh::Engine& engine, rh::SceneObject& levelSelection) {
  levelButtons_.clear();
  levelSelection.getComponentsInChildren(levelButtons_);
  // Sorted so that the report lists the levels by number, whatever order the search found the
  // buttons in.
  std::sort(
      levelButtons_.begin(), levelButtons_.end(),
      [](const LevelSelection* a, const LevelSelection* b) { return a->levelNo < b->levelNo; });
  openLevels_.clear();
  for (const LevelSelection* b : levelButtons_) {
    const rh::Button* button = b->levelButton.get();
    if (!button || !button->isInteractable()) continue;
    if (!openLevels_.empty()) openLevels_ += ", ";
    openLevels_ += std::to_string(b->levelNo + 1);
  }
  step("open levels: " + (openLevels_.empty() ? std::string("none") : openLevels_));
  step("the plan is done; the run ends");
  // feedInput returns at once from now on, so the report and the quit happen once even if further
  // frames still run.
  ended_ = true;
  engine.quit();
}

void MenuPilot::reportCash() {
  const MainUIController* menu = MainUIController::Instance.get();
  const rh::Text* cash = menu ? menu->totalCash.get() : nullptr;
  // A hidden or still empty display is no amount to report, and an unchanged one has been logged
  // already.
  if (!cash || !cash->object().activeInHierarchy() || cash->text.empty() ||
      cash->text == shownCash_) {
    return;
  }
  shownCash_ = cash->text;
  rh::Log::info("MenuPilot: the menu shows cash " + shownCash_);
}

// ---- Buttons ----

bool MenuPilot::press(rh::SceneObject& root, std::string_view operation, std::string_view text,
                      std::optional<int> argument) {
  // False covers three cases: no such button, a button under a dialog, and a tap that did not
  // land. A caller that must tell them apart searches again with findButton.
  rh::Button* button = dialogs_.findButton(root, operation, argument);
  if (!button) {
    step("no button for " + std::string(operation) + " in " + root.name());
    return false;
  }
  return pressButton(*button, text);
}

bool MenuPilot::pressButton(rh::Button& button, std::string_view text) {
  // Never through a dialog on top: the bot says so once and waits for it to go.
  if (const rh::SceneObject* cover = dialogs_.coverOf(button)) {
    step(std::string(text) + " (" + button.object().name() + " is covered by " + cover->path() +
         ")");
    return false;
  }
  // Logged before the tap, so the log names the step even when the tap does not land. Further
  // tries with the same text add no lines.
  step(text);
  return dialogs_.tap(button) == DialogDriver::Tap::Landed;
}

void MenuPilot::step(std::string_view text) {
  // Only a repeat of the latest step is dropped, which keeps a wait of many frames to one line.
  // Steps A, B, A give three lines.
  if (text == lastStep_) return;
  lastStep_ = text;
  lastLine_ = "MenuPilot: " + lastStep_;
  rh::Log::info(lastLine_);
}

}  // namespace game
