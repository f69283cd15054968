// The HUD's level-end screens: the level-complete screen with the payment and saving of the
// level's result, the game-over screen, and the resume of a lost level after a video.

#include <string>

#include "ads/ads_manager.h"
#include "level/level_end_events.h"
#include "level/levels_controller.h"
#include "level/ui_controller.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/log/log.h"
#include "platform/media/audio_source.h"
#include "platform/store/key_value_store.h"
#include "platform/ui/text.h"
#include "state/prefs_manager.h"
#include "ui/rate_us_popup.h"
#include "ui/star_rating.h"

namespace game {
namespace {

constexpr std::string_view kOpenWorldScene = "Razehold";
constexpr std::string_view kSecondsSuffix = " sec";

void playOnce(const rh::Ref<rh::AudioSource>& source, const std::shared_ptr<rh::AudioClip>& clip) {
  if (rh::AudioSource* s = source.get(); s && clip) s->playOneShot(clip);
}

void setText(const rh::Ref<rh::Text>& text, std::string value) {
  if (rh::Text* t = text.get()) t->text = std::move(value);
}

}  // namespace

// The reason ("You Need To Be More Fast", ...) goes into the screen's message text when the
// scene gives it one.
void UIController::GameOver(std::string_view message) {
  // The first ending wins: a completed level is not lost as well.
  if (levelEnd_ == LevelEnd::Completed) {
    rh::Log::info("GameOver: " + std::string(message) +
                  " ignored; the level has already been completed");
    return;
  }
  levelEnd_ = LevelEnd::Lost;
  rh::Log::info("GameOver: " + std::string(message));
  closeContinueOffer();
  if (rh::Text* text = gameOverMessage.get()) text->text = message;
  playOnce(source, failureSound);
  if (gameOverDialog) gameOverDialog->setActive(true);
  logLevelFailed();
  callLater("timeZero", kLevelEndFreezeDelay);
}

// A level lost or won while the continue offer is open cannot be continued any more: the
// offer goes, and its countdown ends without the fail cut-scene.
void UIController::closeContinueOffer() {
  ContinueTimerBool = false;
  if (rh::SceneObject* offer = ContinuePopUp.get(); offer && offer->activeSelf()) {
    rh::Log::info("Continue offer closed: the level has ended");
    offer->setActive(false);
  }
}

void UIController::logLevelFailed() {
  if (AdsManager* ads = AdsManager::Instance(engine())) {
    ads->LogEvent(levelFailedEvent(PrefsManager::getCurrentLevel()));
  }
}

void UIController::LevelComplete() {
  if (engine().activeScene().name == kOpenWorldScene) return;
  // The first ending wins: a lost level is not completed (nor paid) as well.
  if (levelEnd_ == LevelEnd::Lost) {
    rh::Log::info("LevelComplete ignored; the level has already been lost");
    return;
  }
  levelEnd_ = LevelEnd::Completed;
  closeContinueOffer();
  LevelsController* controller = levelController();
  rh::Log::info("LevelComplete" +
                (controller ? ": " + std::to_string(controller->levelsStar) + " stars" : ""));
  playOnce(source, successSound);

  if (controller && controller->currentLevel) {
    payAndSaveLevel(*controller);
    if (StarRating* stars = levelStars.get()) stars->show(controller->levelsStar);
  } else {
    rh::Log::error("UIController: no level controller with a level; the result is not saved");
  }

  if (levelCompleteDialog) levelCompleteDialog->setActive(true);
  if (AdsManager* ads = AdsManager::Instance(engine())) {
    // The completed level counted from 1: finishing the first level (index 0) logs
    // Level_Complete_01, and the last level logs its own number each time it is completed.
    const int completed =
        completedLevel_ >= 0 ? completedLevel_ : PrefsManager::getCurrentLevel() - 1;
    ads->LogEvent(levelCompleteEvent(completed + 1));
  }
  if (RateUS_Popup* rating = RateUS_Popup::instance.get()) rating->CheckRateUS();
  callLater("timeZero", kLevelEndFreezeDelay);
  neighborAttackFalse();
}

void UIController::payAndSaveLevel(LevelsController& controller) {
  // Pay, record and move on in one commit: a kill in between must not pay the level twice.
  const rh::StoreTransaction transaction(engine().store());
  const Level& level = *controller.currentLevel;
  levelReward = controller.levelsReward * controller.levelsStar;
  headShotReward = level.rewardFor1HeadShot * controller.levelsHeadshot;
  savedFriendlyReward = level.rewardFor1SavedFriendly * controller.levelsFriendly;
  const int earned = levelReward + headShotReward + savedFriendlyReward;
  PrefsManager::setTotalCash(earned);
  rh::Log::info(std::to_string(earned));
  // A new completion opens one double of its own.
  doubleRewardPaid = false;
  unpaidDoubleReward = earned;
  if (rh::SceneObject* button = DoubleRewardButton.get()) button->setActive(true);

  const int c = PrefsManager::getCurrentLevel();
  completedLevel_ = c;
  PrefsManager::setLevelCompleteStatus(c, PrefsManager::completed);

  // The clock counts up in a free-time level; a time trial used the level's time (plus what
  // was used before a resume after a video) minus what is left.
  const int usedSeconds = level.mode() == LevelMode::FreeTime
                              ? controller.levelsTime
                              : level.levelTime() + timeUsedBeforeVideo - controller.levelsTime;
  // The best time is the fewest seconds a completion took; the first completion sets it.
  const int bestTime = PrefsManager::getLevelBestTime(c);
  if (bestTime <= 0 || usedSeconds < bestTime) PrefsManager::setLevelBestTime(c, usedSeconds);

  if (PrefsManager::getLevelsStars(c) < controller.levelsStar) {
    PrefsManager::setLevelsStars(c, controller.levelsStar);
  }
  setText(usedTimeText, std::to_string(usedSeconds) + std::string(kSecondsSuffix));
  setText(CashText, std::to_string(earned));
  if (rh::Text* t = successText.get()) t->text += std::to_string(earned);

  // The campaign ends with its last level: nothing past it is unlocked or made current, so
  // the last level stays the one the campaign scene plays.
  const int levelCount = static_cast<int>(controller.levels.size());
  if (c + 1 >= levelCount) {
    rh::Log::info("UIController: level " + std::to_string(c) +
                  " is the campaign's last; no next level to unlock");
    return;
  }
  if (PrefsManager::getCurrentLevelStatus(c + 1) != PrefsManager::unLocked) {
    PrefsManager::setCurrentLevelStatus(c + 1, PrefsManager::unLocked);
  }
  PrefsManager::setCurrentLevel(c + 1);
}

void UIController::OnVideoComplete() {
  // The game-over screen froze the game (or is about to): a resumed level must run again.
  cancelCalls("timeZero");
  engine().setTimeScale(1.0f);
  if (gameOverDialog) gameOverDialog->setActive(false);
  LevelsController::isGameOver = false;
  if (levelEnd_ == LevelEnd::Lost) levelEnd_ = LevelEnd::None;  // playing again
  neighborAttackTrue();
  neighborsModelOn();
  LevelsController* controller = levelController();
  if (!controller) return;
  if (controller->levelsStar <= 0) controller->levelsStar = 1;
  const Level* level = controller->currentLevel.get();
  if (!level) {
    rh::Log::error("UIController: the level controller plays no level; the clock is not resumed");
    return;
  }
  if (level->mode() == LevelMode::FreeTime) {
    controller->CountLevelsTime();
  } else {
    timeUsedBeforeVideo = level->levelTime() - controller->levelsTime;
    controller->levelsTime = level->levelTime();
    controller->levelsCountDownTime();
  }
}

}  // namespace game
