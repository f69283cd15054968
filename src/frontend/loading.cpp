/*
 * Runs a scene load in the background and mirrors its progress on the screen. LoadLevel starts a
 * sequence that waits out the delay first, while LoadNow goes ahead at once; both end in
 * startLoad, which keeps the operation in `a`. From then on onFrame polls it, redraws on a change
 * and destroys the object when the operation is done.
 */
#include "frontend/loading.h"

#include <variant>

#include "frontend/menu_adverts.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/log/log.h"
#include "platform/math/text.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace game {
namespace {

// Counts characters, the decimal point included.
constexpr size_t kPercentDigits = 4;

}  // namespace

Loading::Loading() {
  // From a button: a number is a build index, anything else a scene name; the dialog delay.
  defineOperation("LoadLevel", [this](const rh::MessageArg& arg) {
    if (const int* index = std::get_if<int>(&arg)) {
      LoadLevel(*index, kDialogDelay);
    } else {
      LoadLevel(rh::argString(arg), kDialogDelay);
    }
  });
  defineOperation("LoadNow", [this](const rh::MessageArg& arg) { LoadNow(rh::argString(arg)); });
}

void Loading::describe(rh::FieldTable<Loading>& f) {
  f.field("loadingBar", &Loading::loadingBar);
  f.field("LoadingCounter", &Loading::LoadingCounter);
}

std::string Loading::percentText(float progress) {
  std::string text = rh::formatGeneral(progress * 100.0f);
  // Cutting drops digits without rounding: a progress of 0.1299 reads "12.9 %", while 1.0 fits
  // whole as "100 %".
  if (text.size() > kPercentDigits) text.resize(kPercentDigits);
  text += " %";
  return text;
}

void Loading::LoadLevel(const std::string& level, float delay) {
  object().setActive(true);
  startSequence(loadByName(level, delay));
}

void Loading::LoadLevel(int level, float delay) {
  object().setActive(true);
  startSequence(loadByIndex(level, delay));
}

void Loading::LoadNow(const std::string& level) {
  object().setActive(true);
  startLoad(engine().loadSceneAsync(level), "named \"" + level + "\"");
}

// `level` is taken by value because the coroutine outlives the call; a reference could dangle
// across the wait.
rh::Sequence Loading::loadByName(std::string level, float delay) {
  co_await rh::wait(delay);
  startLoad(engine().loadSceneAsync(level), "named \"" + level + "\"");
  showFrontEndInterstitial(engine());
}

rh::Sequence Loading::loadByIndex(int level, float delay) {
  co_await rh::wait(delay);
  showFrontEndInterstitial(engine());
  startLoad(engine().loadSceneAsync(level), "with build index " + std::to_string(level));
}

// When `load` is null, `a` ends up empty, so onFrame idles and the screen stays up.
void Loading::startLoad(std::shared_ptr<rh::AsyncOperation> load, const std::string& what) {
  a = std::move(load);
  if (a) {
    rh::Log::info("Loading screen: scene " + what);
  } else {
    rh::Log::error("Loading: no scene " + what + " to load");
  }
}

void Loading::onEnabled() {
  // -1 is outside the range of progress, so the 0 below is drawn and not skipped as unchanged.
  shownProgress_ = -1.0f;
  showProgress(0.0f);
}

void Loading::onFrame() {
  if (!a) return;
  showProgress(a->progress());
  if (a->isDone()) engine().destroy(object());
}

void Loading::showProgress(float progress) {
  if (progress == shownProgress_) return;
  shownProgress_ = progress;
  if (rh::Image* bar = loadingBar.get()) bar->setFillAmount(progress);
  if (rh::Text* counter = LoadingCounter.get()) counter->text = percentText(progress);
}

}  // namespace game
