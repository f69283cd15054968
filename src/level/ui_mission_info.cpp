// The mission dialog's level number and time limit.

#include <string>
#include <string_view>

#include "level/level.h"
#include "level/level_mode.h"
#include "level/levels_controller.h"
#include "level/ui_controller.h"
#include "platform/engine/scene_object.h"
#include "platform/ui/text.h"

namespace game {
namespace {

// The format with its "{n}" replaced by the number (the format alone when it has none).
std::string withNumber(std::string_view format, int n) {
  std::string out(format);
  if (const size_t at = out.find("{n}"); at != std::string::npos) {
    out.replace(at, 3, std::to_string(n));
  }
  return out;
}

void showLine(const rh::Ref<rh::Text>& text, const std::string* line) {
  rh::Text* t = text.get();
  if (!t) return;
  t->object().setActive(line != nullptr);
  if (line) t->text = *line;
}

}  // namespace

void UIController::showMissionInfo() {
  LevelsController* controller = levelController();
  const Level* level = controller ? controller->currentLevel.get() : nullptr;
  if (!level) {
    showLine(levelNumberText, nullptr);
    showLine(timeLimitText, nullptr);
    return;
  }
  const std::string number = withNumber(levelNumberFormat, controller->playingLevelIndex() + 1);
  showLine(levelNumberText, &number);
  const std::string limit = level->mode() == LevelMode::TimeTrial
                                ? withNumber(timeLimitFormat, level->levelTime())
                                : noTimeLimitText;
  showLine(timeLimitText, &limit);
}

}  // namespace game
