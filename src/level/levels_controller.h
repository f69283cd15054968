#pragma once
// The campaign scene's level controller: picks the level to play from the saved progress, shows
// only that level's objects, places the player, runs the level clock and its stars, tracks the
// waves of props, head shots and friendly characters, and decides when the level is complete or
// lost. The HUD (UIController) shows every screen it asks for.

#include <string>
#include <string_view>
#include <vector>

#include "level/level.h"
#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/handle.h"
#include "platform/engine/sequence.h"

namespace rh {
class Image;
class WeaponList;
}  // namespace rh

namespace game {

class UIController;

class LevelsController : public rh::Component {
 public:
  // Reason texts handed to the HUD's game-over screen.
  static constexpr std::string_view kFriendlyKilledText = "Try Not To Hit Freindly";
  static constexpr std::string_view kOutOfTimeText = "You Need To Be More Fast";
  static constexpr std::string_view kFailedText = "Next Time Be Ready";
  // Characters with this object name may be killed without losing the level.
  static constexpr std::string_view kZombieName = "ZombieNPC";
  static constexpr float kCompleteDelay = 1.5f;
  static constexpr float kFailDelay = 0.5f;
  static constexpr float kCharacterKilledFailDelay = 1.0f;
  static constexpr float kTickSeconds = 1.0f;
  static constexpr float kCutSceneDelay = 2.0f;
  static constexpr int kLastLevelWithIndicators = 2;

  // The live controller (spelled so on purpose), and the end state of the level in play.
  inline static rh::Ref<LevelsController> instence;
  inline static bool isGameOver = false;
  inline static bool isLevelComplete = false;

  // Set in the scene.
  bool isClearStore = false;                  // clear the whole store at creation
  std::vector<rh::ObjectRef> levels;          // one object with a Level per level index
  std::vector<rh::Ref<rh::Image>> gunsScope;  // scope overlay per weapon index
  rh::Ref<UIController> _UIController;
  rh::Ref<rh::WeaponList> player;  // the player's weapon list
  rh::ObjectRef ourPlayer;         // the player object
  rh::ObjectRef ennviroment;
  rh::ObjectRef startCutScene;
  rh::ObjectRef pigeons;
  rh::ObjectRef fadeImage;

  // Run-time state.
  int levelsWave = 0;      // current wave, from 0
  int wavesEnemy = 0;      // props still to destroy in the current wave
  int levelsFriendly = 0;  // friendly characters still alive, over all waves
  int levelsTime = 0;      // the level clock in seconds
  int levelsMin3StarTime = 0;
  int levelsMin2StarTime = 0;
  int levelsStar = 3;
  int levelsBullet = 0;  // kept for scene data; nothing reads it
  int levelsHeadshot = 0;
  int levelsReward = 0;  // cash per star
  rh::Ref<Level> currentLevel;

  LevelsController();
  static void describe(rh::FieldTable<LevelsController>& f);

  void onCreated() override;     // set-up
  void onEnabled() override;     // both end flags cleared
  void onFirstFrame() override;  // start of the level

  // The opening cut-scene: after 2 s the cut-scene object goes on and the fade goes off.
  rh::Sequence startCutscenefn();
  // Switches on the time-trial hints of the first three levels (bound to a scene event).
  void OnLevelOn();

  // One tick of each clock; each schedules the next one 1 s of game time later.
  void levelsCountDownTime();
  void CountLevelsTime();

  // After each reported destruction or kill: advances waves and ends the level.
  void checkIsLevelComplete();
  void LevelComplete();     // marks completion; the HUD takes over 1.5 s later
  void setLevelComplete();  // the HUD's level-complete sequence
  void LevelFaild();        // marks the level lost; the game-over screen 0.5 s later
  void LevelFaild(float delay);
  void setLevelFaild();  // the HUD's game-over screen, "Next Time Be Ready"

  // Reports from the rest of the game.
  void OnPropDestroyed();  // a task prop broke for the first time
  void OnCharacterKilled(std::string_view objectName, bool friendly);
  void OnHeadShot();
  void OnPlayerDied();

  // The level index being played (after any repair of the stored one); -1 when none could be.
  int playingLevelIndex() const { return playingLevel_; }
  // The aiming overlay follows the weapon in hand (gunsScope by weapon number; none beyond it:
  // a plain zoom).
  void useScopeFor(int weaponNumber);

  // Where the level in play stands, for whatever watches it (the HUD, tests, the bots).
  // Waves of the level in play; 0 without one.
  int waveCount() const {
    const Level* level = currentLevel.get();
    return level ? static_cast<int>(level->levelsWave.size()) : 0;
  }
  // The parent of the current wave's props; null past the last wave or without a level.
  rh::SceneObject* currentWaveParent() const {
    const Level* level = currentLevel.get();
    if (!level || levelsWave < 0 || levelsWave >= waveCount()) return nullptr;
    return level->levelsWave[static_cast<size_t>(levelsWave)].waveParent.get();
  }
  // Head shots the level still needs before it can be complete.
  int headShotsOwed() const {
    const Level* level = currentLevel.get();
    return level && level->headShotCount > levelsHeadshot ? level->headShotCount - levelsHeadshot
                                                          : 0;
  }
  // The next prop to break ends the level's last wave.
  bool oneTaskPropLeft() const { return levelsWave == waveCount() - 1 && wavesEnemy <= 1; }

 private:
  UIController* hud(std::string_view forWhat) const;
  int chooseLevelIndex() const;
  void equipSelectedGun();
  void showLevel();
  void placePlayer();
  void applyStarRule();
  void switchOnIndicators();

  int playingLevel_ = -1;
};

}  // namespace game
