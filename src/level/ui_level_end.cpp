// The HUD's level-end screens, as far as they need nothing of the ad service. The analytics
// events of a lost level, and the payment and saving of a completed one, come with the ad
// service and the level-end sequence.

#include <string>

#include "level/levels_controller.h"
#include "level/ui_controller.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/log/log.h"
#include "platform/media/audio_source.h"
#include "platform/ui/text.h"

namespace game {

// The reason ("You Need To Be More Fast", ...) goes into the screen's message text when the
// scene gives it one.
void UIController::GameOver(std::string_view message) {
  rh::Log::info("GameOver: " + std::string(message));
  if (rh::Text* text = gameOverMessage.get()) text->text = message;
  if (rh::AudioSource* s = source.get(); s && failureSound) s->playOneShot(failureSound);
  if (gameOverDialog) gameOverDialog->setActive(true);
  // The "LevelFail_" analytics event is logged here once the ad service exists.
  callLater("timeZero", kLevelEndFreezeDelay);
}

void UIController::LevelComplete() {
  const LevelsController* controller = levelController();
  rh::Log::info("LevelComplete" +
                (controller ? ": " + std::to_string(controller->levelsStar) + " stars" : ""));
  if (levelCompleteDialog) levelCompleteDialog->setActive(true);
}

}  // namespace game
