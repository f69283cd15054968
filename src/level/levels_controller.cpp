// The level controller's set-up (creation) and start (first frame): which level is played, what
// is switched on, where the player stands, and the opening cut-scene of the very first level.

#include "level/levels_controller.h"

#include <algorithm>
#include <string>

#include "ads/ads_manager.h"
#include "level/ui_controller.h"
#include "platform/character/weapon_list.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/log/log.h"
#include "platform/store/key_value_store.h"
#include "platform/ui/image.h"
#include "state/prefs_manager.h"
#include "world/spawn_police.h"

namespace game {
namespace {

constexpr std::string_view kIsFirstTimeKey = "IsFirstTime";
// Weapon numbers of the player's list that every level hands out besides the chosen gun.
constexpr int kSidearmWeapon = 0;  // Walther P38
constexpr int kShovelWeapon = 12;
constexpr std::string_view kFirstCutSceneKey = "FirstCutScene";

std::string levelLabel(int index) {
  return "level " + std::to_string(index);
}

}  // namespace

LevelsController::LevelsController() {
  // Delayed calls and scene events reach these by name.
  defineOperation("levelsCountDownTime", &LevelsController::levelsCountDownTime);
  defineOperation("CountLevelsTime", &LevelsController::CountLevelsTime);
  defineOperation("checkIsLevelComplete", &LevelsController::checkIsLevelComplete);
  defineOperation("LevelComplete", &LevelsController::LevelComplete);
  defineOperation("setLevelComplete", &LevelsController::setLevelComplete);
  defineOperation("setLevelFaild", &LevelsController::setLevelFaild);
  defineOperation("LevelFaild", [this](const rh::MessageArg& arg) {
    LevelFaild(rh::hasArg(arg) ? rh::argFloat(arg, kFailDelay) : kFailDelay);
  });
  defineOperation("OnLevelOn", &LevelsController::OnLevelOn);
  defineOperation("OnPropDestroyed", &LevelsController::OnPropDestroyed);
  defineOperation("OnHeadShot", &LevelsController::OnHeadShot);
  defineOperation("OnPlayerDied", &LevelsController::OnPlayerDied);
}

void LevelsController::describe(rh::FieldTable<LevelsController>& f) {
  f.field("isClearStore", &LevelsController::isClearStore);
  f.field("levels", &LevelsController::levels);
  f.field("gunsScope", &LevelsController::gunsScope);
  f.field("_UIController", &LevelsController::_UIController);
  f.field("player", &LevelsController::player);
  f.field("levelsWave", &LevelsController::levelsWave);
  f.field("wavesEnemy", &LevelsController::wavesEnemy);
  f.field("levelsFriendly", &LevelsController::levelsFriendly);
  f.field("levelsTime", &LevelsController::levelsTime);
  f.field("levelsMin3StarTime", &LevelsController::levelsMin3StarTime);
  f.field("levelsMin2StarTime", &LevelsController::levelsMin2StarTime);
  f.field("levelsStar", &LevelsController::levelsStar);
  f.field("levelsBullet", &LevelsController::levelsBullet);
  f.field("levelsHeadshot", &LevelsController::levelsHeadshot);
  f.field("levelsReward", &LevelsController::levelsReward);
  f.field("currentLevel", &LevelsController::currentLevel);
  f.field("ourPlayer", &LevelsController::ourPlayer);
  f.field("ennviroment", &LevelsController::ennviroment);
  f.field("startCutScene", &LevelsController::startCutScene);
  f.field("pigeons", &LevelsController::pigeons);
  f.field("fadeImage", &LevelsController::fadeImage);
}

UIController* LevelsController::hud(std::string_view forWhat) const {
  if (UIController* h = _UIController.get()) return h;
  if (UIController* h = UIController::instence.get()) return h;
  rh::Log::error("LevelsController: no HUD (UIController) to " + std::string(forWhat) +
                 "; step skipped");
  return nullptr;
}

// ---- Set-up ----

void LevelsController::onCreated() {
  rh::KeyValueStore& store = engine().store();
  store.setInt(kIsFirstTimeKey, 0);
  if (ennviroment) ennviroment->setActive(true);
  if (pigeons) pigeons->setActive(true);
  instence = this;
  // The police spawner counts the models it has shown per level; every level starts with none,
  // however the last one was left (replay, next level or home).
  SpawnPolice::resetPoliceModelCount();
  // Cleared before the selected gun and level are read, so a cleared store plays the first
  // level with the default gun.
  if (isClearStore) store.deleteAll();
  if (!_UIController) {
    rh::Log::error(
        "LevelsController: _UIController is not set; the live HUD is used when there is one");
  }

  equipSelectedGun();
  showLevel();

  levelsWave = 0;
  levelsStar = 3;
  Level* level = currentLevel.get();
  if (!level) return;  // already reported by showLevel; nothing below can be set up
  if (level->levelsWave.empty()) {
    rh::Log::error("LevelsController: " + levelLabel(playingLevel_) +
                   " has no waves; it can never be completed");
    wavesEnemy = 0;
  } else {
    wavesEnemy = level->levelsWave[0].levelsProp;
  }
  for (const Level::Wave& wave : level->levelsWave) levelsFriendly += wave.levelsFriendly;

  levelsTime = level->levelTime();
  levelsMin3StarTime = level->time3Star();
  levelsMin2StarTime = level->time2Star();
  levelsReward = level->cashFor1Star;

  placePlayer();

  for (const Level::Wave& wave : level->levelsWave) {
    if (wave.waveParent) wave.waveParent->setActive(false);
  }
  if (!level->levelsWave.empty()) {
    if (rh::SceneObject* first = level->levelsWave[0].waveParent.get()) {
      first->setActive(true);
    } else {
      rh::Log::error("LevelsController: wave 1 of " + levelLabel(playingLevel_) +
                     " has no waveParent");
    }
  }
}

void LevelsController::onEnabled() {
  isGameOver = false;
  isLevelComplete = false;
}

void LevelsController::equipSelectedGun() {
  if (!player && ourPlayer) {
    player = ourPlayer->getComponentInChildren<rh::WeaponList>(true);
    rh::Log::error(std::string("LevelsController: player (the weapon list) is not set; ") +
                   (player ? "using the one found on ourPlayer" : "ourPlayer has none either"));
  }
  const int gun = PrefsManager::getSelectedGun();
  if (!player) {
    rh::Log::error("LevelsController: no player weapon list; selected gun " + std::to_string(gun) +
                   " is not equipped");
    return;
  }
  player->setFirstWeapon(gun);
  // What the player can switch to in a level: the chosen gun, the pistol every player owns and
  // the shovel. Grenades are the ones bought in the shop.
  player->carried.clear();
  for (int number : {gun, kSidearmWeapon, kShovelWeapon}) {
    if (std::find(player->carried.begin(), player->carried.end(), number) == player->carried.end())
      player->carried.push_back(number);
  }
  player->grenades = PrefsManager::getGrenadesAmount();
  if (gun >= 0 && static_cast<size_t>(gun) < gunsScope.size()) {
    player->zoomOverlay = gunsScope[static_cast<size_t>(gun)];
  } else {
    rh::Log::error("LevelsController: no scope image for gun " + std::to_string(gun) + " (" +
                   std::to_string(gunsScope.size()) + " in gunsScope); the overlay is unchanged");
  }
}

void LevelsController::useScopeFor(int weaponNumber) {
  rh::WeaponList* list = player.get();
  if (!list) return;
  const bool known = weaponNumber >= 0 && static_cast<size_t>(weaponNumber) < gunsScope.size();
  list->zoomOverlay = known ? gunsScope[static_cast<size_t>(weaponNumber)] : rh::Ref<rh::Image>();
}

// Stored levels past the end or below 0 are mended here. The usual case is the campaign's
// last level completed: the level end has already made the next (non-existent) level current.
// The level actually played is written back, so the level end records its results under it.
int LevelsController::chooseLevelIndex() const {
  const int stored = PrefsManager::getCurrentLevel();
  const int count = static_cast<int>(levels.size());
  if (count == 0) {
    rh::Log::error("LevelsController: no level objects in levels; there is nothing to play");
    return -1;
  }
  if (stored >= 0 && stored < count) return stored;

  int chosen = count - 1;
  if (stored == count) {
    rh::Log::info("LevelsController: every level is completed; replaying the last level, " +
                  levelLabel(chosen));
  } else if (stored < 0) {
    chosen = 0;
    rh::Log::error("LevelsController: stored current level " + std::to_string(stored) +
                   " is negative; playing " + levelLabel(chosen));
  } else {
    rh::Log::error("LevelsController: stored current level " + std::to_string(stored) +
                   " is beyond the " + std::to_string(count) + " levels; playing " +
                   levelLabel(chosen));
  }
  PrefsManager::setCurrentLevel(chosen);
  return chosen;
}

void LevelsController::showLevel() {
  for (const rh::ObjectRef& o : levels) {
    if (o) o->setActive(false);
  }
  currentLevel = nullptr;
  playingLevel_ = chooseLevelIndex();
  if (playingLevel_ < 0) return;
  rh::SceneObject* object = levels[static_cast<size_t>(playingLevel_)].get();
  if (!object) {
    rh::Log::error("LevelsController: the object of " + levelLabel(playingLevel_) +
                   " is not set; the level cannot start");
    return;
  }
  object->setActive(true);
  currentLevel = object->getComponent<Level>();
  if (!currentLevel) {
    rh::Log::error("LevelsController: \"" + object->name() + "\" (" + levelLabel(playingLevel_) +
                   ") has no Level component; the level cannot start");
  }
}

void LevelsController::placePlayer() {
  rh::SceneObject* start = currentLevel->playerStartPosition.get();
  if (!start) {
    rh::Log::error("LevelsController: " + levelLabel(playingLevel_) +
                   " has no playerStartPosition; the player stays where it is");
    return;
  }
  rh::Transform* root = nullptr;
  if (player) {
    root = &player->transform().root();
  } else if (ourPlayer) {
    root = &ourPlayer->transform().root();
  }
  if (root) root->setRotation(start->transform().rotation());
  if (ourPlayer) {
    ourPlayer->transform().setPosition(start->transform().position());
  } else {
    rh::Log::error("LevelsController: ourPlayer is not set; the player is not moved to the start");
  }
}

// ---- Start ----

void LevelsController::onFirstFrame() {
  rh::KeyValueStore& store = engine().store();
  if (!store.has(kFirstCutSceneKey)) {
    // The very first level ever played opens with the cut-scene; its last object brings the
    // HUD and the banner back (ControlsOn).
    store.setInt(kFirstCutSceneKey, 1);
    // The cut-scene plays at normal speed. The HUD normally chose 1 already; it chose 0 when
    // it saw the key before isClearStore deleted it, which would freeze the cut-scene for good.
    engine().setTimeScale(1.0f);
    if (UIController* h = hud("hide the HUD for the opening cut-scene")) h->GUIOff();
    if (fadeImage) fadeImage->setActive(true);
    startSequence(startCutscenefn());
    if (AdsManager* ads = AdsManager::Instance(engine())) ads->HideBanner();
    return;
  }
  if (Level* level = currentLevel.get()) {
    if (UIController* h = hud("show the start-of-level dialog")) {
      h->showStartLevel(level->LevelStartMessage);
      h->itemslist(level->ItemsList);
    }
  }
  switchOnIndicators();
}

rh::Sequence LevelsController::startCutscenefn() {
  co_await rh::wait(kCutSceneDelay);
  if (startCutScene) {
    startCutScene->setActive(true);
  } else {
    // Without the cut-scene nothing would ever bring the HUD back: show it now.
    rh::Log::error("LevelsController: startCutScene is not set; showing the HUD at once");
    if (UIController* h = hud("show the HUD after the cut-scene")) h->GUIOn();
  }
  if (fadeImage) fadeImage->setActive(false);
}

void LevelsController::OnLevelOn() {
  switchOnIndicators();
}

// The first three levels are time trials with on-screen hints.
void LevelsController::switchOnIndicators() {
  if (PrefsManager::getCurrentLevel() > kLastLevelWithIndicators) return;
  auto* trial = dynamic_cast<LevelTimeTrial*>(currentLevel.get());
  if (!trial) return;
  for (const rh::ObjectRef& indicator : trial->Indicators) {
    if (indicator) indicator->setActive(true);
  }
}

}  // namespace game
