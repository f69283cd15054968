// The level controller while a level runs: both clocks and their stars, the waves, completion,
// failure and the reports from props, characters and the player.

#include <string>

#include "level/levels_controller.h"
#include "level/ui_controller.h"
#include "platform/engine/names.h"
#include "platform/engine/scene_object.h"
#include "platform/log/log.h"

namespace game {
namespace {

const rh::Name& countDownName() {
  static const rh::Name name("levelsCountDownTime");
  return name;
}
const rh::Name& countUpName() {
  static const rh::Name name("CountLevelsTime");
  return name;
}

}  // namespace

// ---- Clocks ----

// Checked before the clock moves, on exact whole seconds, so each threshold acts once. The
// third star is taken by decrement (a star already lost to a friendly kill stays lost), the
// second by assignment.
void LevelsController::applyStarRule() {
  if (levelsTime == levelsMin3StarTime) {
    levelsStar -= 1;
  } else if (levelsTime == levelsMin2StarTime) {
    levelsStar = 1;
  }
}

// The tick that finds 1 shows 0; the next one, a second later, loses the level.
// A level that has ended either way keeps its ending: the flags are checked before the
// friendly-kill test, so stars lost after a win cannot turn it into a game over.
void LevelsController::levelsCountDownTime() {
  if (isLevelComplete || isGameOver) return;  // the clock stays where it is
  if (levelsStar <= 0) {
    if (UIController* h = hud("show the game-over screen")) h->GameOver(kFriendlyKilledText);
    isGameOver = true;
    return;
  }
  if (levelsTime >= 1) {
    applyStarRule();
    levelsTime -= 1;
    callLater(countDownName(), kTickSeconds);
    return;
  }
  if (UIController* h = hud("show the game-over screen")) h->GameOver(kOutOfTimeText);
  isGameOver = true;
}

void LevelsController::CountLevelsTime() {
  if (isLevelComplete || isGameOver) return;
  applyStarRule();
  levelsTime += 1;
  callLater(countUpName(), kTickSeconds);
}

// ---- Waves and the level's end ----

void LevelsController::checkIsLevelComplete() {
  if (wavesEnemy > 0) return;
  Level* level = currentLevel.get();
  if (!level) {
    rh::Log::error("LevelsController: no level is being played; completion is not checked");
    return;
  }
  const int waveCount = static_cast<int>(level->levelsWave.size());
  if (levelsWave >= waveCount) return;  // the waves are used up already
  levelsWave += 1;
  if (levelsWave == waveCount) {
    const int missing = level->headShotCount - levelsHeadshot;
    if (missing <= 0) {
      LevelComplete();
    } else if (UIController* h = hud("show the game-over screen")) {
      // Deliberately leaves isGameOver alone.
      h->GameOver("Take " + std::to_string(missing) + " Enemy With Headshot");
    }
    return;
  }
  // Earlier waves' objects stay on.
  const Level::Wave& next = level->levelsWave[static_cast<size_t>(levelsWave)];
  if (next.waveParent) {
    next.waveParent->setActive(true);
  } else {
    rh::Log::error("LevelsController: wave " + std::to_string(levelsWave + 1) +
                   " has no waveParent");
  }
  wavesEnemy = next.levelsProp;
}

// The first ending wins: a level already lost is not completed (nor paid) as well.
void LevelsController::LevelComplete() {
  if (isGameOver || isLevelComplete) {
    rh::Log::info(std::string("LevelsController: the level has already ") +
                  (isGameOver ? "been lost" : "been completed") + "; this completion is ignored");
    return;
  }
  isLevelComplete = true;
  callLater("setLevelComplete", kCompleteDelay);
}

void LevelsController::setLevelComplete() {
  if (UIController* h = hud("show the level-complete screen")) h->LevelComplete();
}

void LevelsController::LevelFaild() {
  LevelFaild(kFailDelay);
}

// The first ending wins: a completed level is not lost as well, and a lost one shows its
// game-over screen once.
void LevelsController::LevelFaild(float delay) {
  if (isGameOver || isLevelComplete) {
    rh::Log::info(std::string("LevelsController: the level has already ") +
                  (isGameOver ? "been lost" : "been completed") + "; this failure is ignored");
    return;
  }
  isGameOver = true;
  callLater("setLevelFaild", delay);
}

void LevelsController::setLevelFaild() {
  if (UIController* h = hud("show the game-over screen")) h->GameOver(kFailedText);
}

// ---- Reports ----

void LevelsController::OnPropDestroyed() {
  wavesEnemy -= 1;
  checkIsLevelComplete();
}

void LevelsController::OnCharacterKilled(std::string_view objectName, bool friendly) {
  if (objectName != kZombieName) LevelFaild(kCharacterKilledFailDelay);
  if (friendly) {
    if (levelsFriendly >= 1) {
      levelsFriendly -= 1;
      levelsStar -= 1;
    }
  } else {
    checkIsLevelComplete();
  }
}

void LevelsController::OnHeadShot() {
  levelsHeadshot += 1;
}

void LevelsController::OnPlayerDied() {
  if (!isGameOver && !isLevelComplete) LevelFaild();
}

}  // namespace game
