#include "bots/menu_pilot.h"

#include <algorithm>
#include <memory>

#include "ads/ads_manager.h"
#include "bots/autopilot_support.h"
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

rh::SceneObject* shown(const rh::ObjectRef& object) {
  rh::SceneObject* o = object.get();
  return o && o->activeInHierarchy() ? o : nullptr;
}

bool wiredTo(const rh::Button& button, std::string_view operation, int argument,
             bool matchArgument) {
  return std::any_of(button.onClick.begin(), button.onClick.end(), [&](const rh::TargetCall& c) {
    if (c.operation != operation) return false;
    return !matchArgument || rh::argInt(c.argument.value, -1) == argument;
  });
}

}  // namespace

MenuPilot& MenuPilot::install(rh::Engine& engine) {
  // The menu's quality setting is one of the systems it reaches.
  return installBot<MenuPilot, rh::QualitySettings>(
      engine, "MenuPilot: on; it answers the boot questions and goes through the menu");
}

MenuPilot::MenuPilot(rh::Engine& engine) : engine_(engine) {
  buttons_.reserve(32);
  levelButtons_.reserve(32);
}

void MenuPilot::setPlan(const AutoplayPlan& plan) {
  gunToTake_ = plan.gun;
  openWorld_ = plan.road == AutoplayPlan::Road::OpenWorld;
  freeCash_ = plan.freeCash;
  lookAfterHome_ = plan.then == AutoplayPlan::AfterLevels::Home;
}

void MenuPilot::feedInput(rh::Engine& engine, rh::VirtualInput&) {
  if (ended_) return;
  const rh::SceneInfo& scene = engine.activeScene();
  if (scene.serial != sceneSerial_) {
    sceneSerial_ = scene.serial;
    gaveUpOnGun_ = false;
    cameHome_ = lookAfterHome_ && scene.name == kMenuScene && previousScene_ == kLevelScene;
    previousScene_ = scene.name;
    shownCash_.clear();
    step("scene \"" + scene.name + "\"");
  }
  if (scene.name != kBootScene && scene.name != kMenuScene) return;
  // Nothing under a full-screen advert can be tapped.
  if (rh::AdNetwork::of(engine).shownAd()) {
    lastAdvertAt_ = engine.time().realTime;
    step("watching the advert");
    return;
  }
  if (scene.name == kBootScene) {
    boot(engine);
  } else {
    menu(engine);
  }
}

// ---- Boot ----

void MenuPilot::boot(rh::Engine& engine) {
  AdsManager* ads = AdsManager::Instance();
  rh::SceneObject* consent = ads ? shown(ads->adsConsentPopup) : nullptr;
  if (!consent) {
    step("waiting for the ad service to move on");
    return;
  }
  AgeQuestion* age = consent->getComponentInChildren<AgeQuestion>();
  if (age && age->isActiveAndEnabled()) {
    rh::Slider* slider = ads->AgeSlider.get();
    if (slider && slider->value() < kAdultAge) {
      step("age slider to 19");
      slider->setValue(std::min(kAdultAge, slider->maxValue()));
      return;
    }
    press(engine, age->object(), "Confirm", "confirm the age");
    return;
  }
  press(engine, *consent, "SetConsent", "give advert consent", 1, true);
}

// ---- The menu ----

void MenuPilot::menu(rh::Engine& engine) {
  if (dismissPopups(engine)) return;
  if (auto* intro = engine.findComponent<LoadingGame_Manager>();
      intro && intro->isActiveAndEnabled()) {
    press(engine, intro->object(), "btnPlayClick", "dismiss the intro");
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
    if (freeCash_ && freeCashStep_ != FreeCash::Done && takeFreeCash(engine, *panel)) return;
    if (openWorld_) {
      press(engine, *panel, "OnClickPlayRazehold", "open world");
    } else {
      press(engine, *panel, "OnClickPlay", "play");
    }
    return;
  }
  if (rh::SceneObject* panel = shown(menu->gunSelection)) {
    chooseGun(engine, *panel);
    return;
  }
  if (rh::SceneObject* panel = shown(menu->levelsSelection)) {
    chooseLevel(engine, *panel);
    return;
  }
  step("waiting for a menu screen");
}

bool MenuPilot::dismissPopups(rh::Engine& engine) {
  GenericPopup* popup = GenericPopup::instance.get();
  if (!popup) return false;
  for (const GenericPopup::Popup& p : popup->popups) {
    rh::SceneObject* panel = shown(p.panel);
    rh::Button* ok = p.btn_ok.get();
    if (!panel || !ok) continue;
    const rh::Text* text = p.description.get();
    step(text ? "close the popup \"" + text->text + "\"" : std::string("close the popup"));
    tap(*ok, engine);
    return true;
  }
  return false;
}

void MenuPilot::chooseGun(rh::Engine& engine, rh::SceneObject& gunSelection) {
  WeaponSelection* shop = WeaponSelection::instance.get();
  if (gunToTake_ >= 0 && !gaveUpOnGun_ && shop) {
    if (rh::SceneObject* dialog = shown(shop->notEnoughCash)) {
      press(engine, *dialog, "OnClickNotEnoughCashOK",
            "not enough cash for the gun; keep the stored one");
      gaveUpOnGun_ = true;
      return;
    }
    if (rh::SceneObject* dialog = shown(shop->primaryBuyPopUp)) {
      press(engine, *dialog, "OnClickYes", "confirm the purchase", 1, true);
      return;
    }
    if (PrefsManager::getSelectedGun() != gunToTake_) {
      if (!press(engine, gunSelection, "OnClickGunButton", "show gun " + std::to_string(gunToTake_),
                 gunToTake_, true) &&
          !findButton(gunSelection, "OnClickGunButton", gunToTake_, true)) {
        step("no button for gun " + std::to_string(gunToTake_) + "; keep the stored one");
        gaveUpOnGun_ = true;
      }
      return;
    }
    if (PrefsManager::getGunStatus(gunToTake_) != PrefsManager::unLocked) {
      press(engine, gunSelection, "OnClickBuy", "buy gun " + std::to_string(gunToTake_), 1, true);
      return;
    }
  }
  press(engine, gunSelection, "OnClickGunSelectionPlay", "to the level selection");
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
    if (b->levelNo != level) continue;
    rh::Button* button = b->levelButton.get();
    if (!button || !button->isInteractable()) {
      step("the button of level " + std::to_string(level + 1) + " is locked");
      return;
    }
    step("level " + std::to_string(level + 1));
    tap(*button, engine);
    return;
  }
  step("no button for level " + std::to_string(level + 1));
}

// ---- The plan's extras ----

bool MenuPilot::takeFreeCash(rh::Engine& engine, rh::SceneObject& mainMenu) {
  MainUIController* menu = MainUIController::Instance.get();
  rh::SceneObject* dialog = menu ? shown(menu->FreeCashDialoge) : nullptr;
  const double now = engine.time().realTime;
  switch (freeCashStep_) {
    case FreeCash::Untried:
      if (dialog || press(engine, mainMenu, "FreeCash", "free cash")) {
        freeCashStep_ = FreeCash::Asked;
        freeCashAskedAt_ = now;
      } else if (!findButton(mainMenu, "FreeCash")) {
        step("no free-cash control in the main menu");
        freeCashStep_ = FreeCash::Done;
        return false;
      }
      return true;
    case FreeCash::Asked:
      if (!dialog) {
        if (now - freeCashAskedAt_ < kFreeCashPatience) return true;
        step("the free-cash dialog did not open");
        freeCashStep_ = FreeCash::Done;
        return false;
      }
      if (press(engine, *dialog, "OnWatchVideo",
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
      if (now - std::max(freeCashAskedAt_, lastAdvertAt_) < kFreeCashPatience) return true;
      // No advert was ready yet (a popup said so): a player tries again a little later.
      if (freeCashTries_ < kFreeCashTries) {
        freeCashStep_ = FreeCash::Asked;
        return true;
      }
      if (press(engine, *dialog, "FreeCashNo", "no free cash came; close the dialog")) {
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
  ended_ = true;
  engine.quit();
}

void MenuPilot::reportCash() {
  const MainUIController* menu = MainUIController::Instance.get();
  const rh::Text* cash = menu ? menu->totalCash.get() : nullptr;
  if (!cash || !cash->object().activeInHierarchy() || cash->text.empty() ||
      cash->text == shownCash_) {
    return;
  }
  shownCash_ = cash->text;
  rh::Log::info("MenuPilot: the menu shows cash " + shownCash_);
}

// ---- Buttons ----

rh::Button* MenuPilot::findButton(rh::SceneObject& root, std::string_view operation, int argument,
                                  bool matchArgument) {
  buttons_.clear();
  root.getComponentsInChildren(buttons_);
  for (rh::Button* b : buttons_) {
    if (b->isActiveAndEnabled() && b->isInteractable() &&
        wiredTo(*b, operation, argument, matchArgument)) {
      return b;
    }
  }
  return nullptr;
}

bool MenuPilot::press(rh::Engine& engine, rh::SceneObject& root, std::string_view operation,
                      std::string_view text, int argument, bool matchArgument) {
  rh::Button* button = findButton(root, operation, argument, matchArgument);
  if (!button) {
    step("no button for " + std::string(operation) + " in " + root.name());
    return false;
  }
  step(text);
  return tap(*button, engine);
}

bool MenuPilot::tap(rh::Button& button, rh::Engine& engine) {
  const double now = engine.time().realTime;
  if (now < nextClickAt_) return false;
  nextClickAt_ = now + kClickInterval;
  if (!rh::clickObject(button.object())) return false;
  ++buttonsPressed_;
  return true;
}

void MenuPilot::step(std::string_view text) {
  if (text == lastStep_) return;
  lastStep_ = text;
  rh::Log::info("MenuPilot: " + lastStep_);
}

}  // namespace game
