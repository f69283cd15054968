// A level button: its number, lock, looks and best time, and starting its level.

#include "frontend/level_selection.h"

#include <string>

#include "frontend/button_shine.h"
#include "frontend/main_ui_controller.h"
#include "platform/engine/scene_object.h"
#include "platform/log/log.h"
#include "platform/media/audio_clip.h"
#include "platform/media/audio_source.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "state/prefs_manager.h"
#include "ui/star_rating.h"

namespace game {

LevelSelection::LevelSelection() {
  defineOperation("loadLevel", &LevelSelection::loadLevel);
  defineOperation("LoadNext", &LevelSelection::LoadNext);
}

void LevelSelection::describe(rh::FieldTable<LevelSelection>& f) {
  f.field("levelNo", &LevelSelection::levelNo);
  f.field("levelTxt", &LevelSelection::levelTxt);
  f.field("levelLock", &LevelSelection::levelLock);
  f.field("levelTimeText", &LevelSelection::levelTimeText);
  f.field("UnlockedImage", &LevelSelection::UnlockedImage);
  f.field("tapSound", &LevelSelection::tapSound);
  f.field("source", &LevelSelection::source);
  f.field("levelStars", &LevelSelection::levelStars);
}

void LevelSelection::onCreated() {
  levelButton = object().getComponent<rh::Button>();
}

bool LevelSelection::isLocked() const {
  // Any status other than unLocked counts as locked.
  return PrefsManager::getCurrentLevelStatus(levelNo) != PrefsManager::unLocked;
}

std::string LevelSelection::bestTimeText() const {
  // The completed status decides, not the time itself, so a time stored without that status stays
  // hidden.
  if (PrefsManager::getLevelCompleteStatus(levelNo) != PrefsManager::completed) return kNoTimeText;
  return std::to_string(PrefsManager::getLevelBestTime(levelNo)) + kSecondsSuffix;
}

// Sets up the whole button once. The number, the shine and the audio clip are handled only here;
// the lock, time and stars are also refreshed by onEnabled.
void LevelSelection::onFirstFrame() {
  if (rh::SceneObject* number = levelTxt.get()) {
    const auto& children = number->transform().children();
    // front() on an empty list is undefined, hence the test; no child and a child without a Text
    // then share the warning below.
    rh::Text* text =
        children.empty() ? nullptr : children.front()->object().getComponent<rh::Text>();
    if (text) {
      text->text = std::to_string(levelNo + 1);
    } else {
      rh::Log::warning("LevelSelection: levelTxt of level " + std::to_string(levelNo) +
                       " has no first child with a Text");
    }
  }
  rh::Button* button = levelButton.get();
  if (isLocked()) {
    if (rh::SceneObject* lock = levelLock.get()) lock->setActive(true);
    setFrameImageEnabled(true);
    if (button) button->interactable = false;
    setShineEnabled(false);
    showStars(false);
  } else {
    setShineEnabled(true);
    if (rh::SceneObject* lock = levelLock.get()) lock->setActive(false);
    if (button) button->interactable = true;
    setFrameImageEnabled(true);
    if (rh::SceneObject* number = levelTxt.get()) number->setActive(true);
    showTime();
    showStars(true);
  }
  // This is the source's default clip; loadLevel passes tapSound to playOneShot itself and does
  // not rely on it.
  if (rh::AudioSource* s = source.get()) s->clip = tapSound;
}

// Reads the stored lock state, time and stars again each time the button is enabled, so progress
// saved while it was hidden shows up.
void LevelSelection::onEnabled() {
  rh::Button* button = levelButton.get();
  if (isLocked()) {
    if (rh::SceneObject* lock = levelLock.get()) lock->setActive(true);
    setFrameImageEnabled(true);
    if (button) button->interactable = false;
    showStars(false);
  } else {
    if (rh::SceneObject* lock = levelLock.get()) lock->setActive(false);
    // Only an open level replaces the sprite; a locked one keeps whatever its image already has.
    if (rh::Image* own = object().getComponent<rh::Image>()) own->sprite = UnlockedImage;
    setFrameImageEnabled(true);
    if (button) button->interactable = true;
    showTime();
    showStars(true);
  }
}

// The level has to be stored before LoadNext, because loadingOn() is given no level number. The
// lock is enforced through the button's interactable flag rather than here.
void LevelSelection::loadLevel() {
  if (rh::AudioSource* s = source.get(); s && tapSound) s->playOneShot(tapSound);
  PrefsManager::setCurrentLevel(levelNo);
  LoadNext();
}

void LevelSelection::LoadNext() {
  if (MainUIController* menu = MainUIController::Instance.get()) {
    menu->loadingOn();
  } else {
    rh::Log::warning("LevelSelection: no main menu to start level " + std::to_string(levelNo));
  }
}

void LevelSelection::showTime() {
  if (rh::Text* t = levelTimeText.get()) t->text = bestTimeText();
}

// A locked level hides its stars without reading their count; an open one is activated first and
// then given the stored count.
void LevelSelection::showStars(bool open) {
  StarRating* stars = levelStars.get();
  if (!stars) return;
  stars->object().setActive(open);
  if (open) stars->show(PrefsManager::getLevelsStars(levelNo));
}

// The frame has no reference of its own: it is the parent of levelLock, so moving the lock object
// in the scene changes which image is switched. With levelLock unset or without a parent, nothing
// happens. Locked and open buttons both pass true.
void LevelSelection::setFrameImageEnabled(bool enabled) {
  rh::SceneObject* lock = levelLock.get();
  rh::SceneObject* frame = lock ? lock->parent() : nullptr;
  if (!frame) return;
  if (rh::Image* image = frame->getComponent<rh::Image>()) image->setEnabled(enabled);
}

// The shine is optional: without a ButtonShine on the button's own object this does nothing.
void LevelSelection::setShineEnabled(bool enabled) {
  if (ButtonShine* shine = object().getComponent<ButtonShine>()) shine->setEnabled(enabled);
}

}  // namespace game
