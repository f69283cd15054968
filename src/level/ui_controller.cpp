// The HUD's lifecycle, read-outs, dialogs and time scale.

#include "level/ui_controller.h"

#include <charconv>
#include <string>

#include "level/levels_controller.h"
#include "platform/character/player_character.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/log/log.h"
#include "platform/media/audio_clip.h"
#include "platform/media/audio_source.h"
#include "platform/store/key_value_store.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "ui/modal_dialog.h"
#include "ui/star_rating.h"

namespace game {
namespace {

// onCreated writes this key as 0 on each HUD creation, replacing whatever value was stored before.
constexpr std::string_view kIsFirstTimeKey = "IsFirstTime";
// Only the presence of this key is tested, in onEnabled, so a stored 0 counts the same as any
// other value.
constexpr std::string_view kFirstCutSceneKey = "FirstCutScene";
constexpr std::string_view kSensitivityKey = "Sensitivity";
// Multiplied by kLookDegreesPerSensitivity this gives 0.5 * 4 = 2 degrees per unit of look input.
// The pause dialog shows it while nothing is stored, but onFirstFrame does not apply it to the
// walker in that case.
constexpr float kDefaultSensitivity = 0.5f;

// Writes a number into a text only when it shows something else; no allocation, as the digits
// of an int fit the string's inline buffer.
void showNumber(const rh::Ref<rh::Text>& text, int value) {
  rh::Text* t = text.get();
  if (!t) return;
  // A 32-bit int needs at most 11 characters, as in "-2147483648", so the conversion cannot run
  // out of room. std::to_chars writes no terminating zero, which is why the view below takes its
  // length from the returned end pointer.
  char digits[16];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  const std::string_view shown(digits, static_cast<size_t>(end - digits));
  if (t->text != shown) t->text.assign(shown);
}

// An unset or dead reference is skipped, so callers can switch panels a scene does not have
// without testing for them first.
void setActive(const rh::ObjectRef& object, bool active) {
  if (rh::SceneObject* o = object.get()) o->setActive(active);
}

}  // namespace

UIController::UIController() {
  // The operations scene buttons and delayed calls reach by name.
  defineOperation("OnCLickLevelStart", &UIController::OnCLickLevelStart);
  defineOperation("TasksList", &UIController::TasksList);
  // ItemsDialogueClose has two overloads, so a plain member pointer would be ambiguous here. The
  // lambda picks the string form, which looks the dialog up by path or name.
  defineOperation("ItemsDialogueClose", [this](const rh::MessageArg& arg) {
    ItemsDialogueClose(std::string_view(rh::argString(arg)));
  });
  defineOperation("OnCLickPause", &UIController::OnCLickPause);
  defineOperation("OnCLickUnPause", &UIController::OnCLickUnPause);
  defineOperation("OnChangeSensitivity", &UIController::OnChangeSensitivity);
  defineOperation("GUIOff", &UIController::GUIOff);
  defineOperation("GUIOn", &UIController::GUIOn);
  // Operation names differ by case alone here: "timeZero" freezes the game at once, while
  // "TimeZero" starts a sequence that waits kTimeZeroDelay and then picks the scale by scene.
  // Swapping the two changes when, and whether, the game stops.
  defineOperation("timeZero", &UIController::timeZero);
  defineOperation("TimeOne", &UIController::TimeOne);
  defineOperation("TimeZero", &UIController::TimeZero);
  defineOperation("ToggleButton", &UIController::ToggleButton);
  defineOperation("enableHeadShotEffect", &UIController::enableHeadShotEffect);
  defineOperation("OnChangeSettings", &UIController::OnChangeSettings);
  defineOperation("showStartLevel",
                  [this](const rh::MessageArg& arg) { showStartLevel(rh::argString(arg)); });
  defineOperation("itemslist",
                  [this](const rh::MessageArg& arg) { itemslist(rh::argString(arg)); });
  // The message carries the prop kind as a plain integer, cast to ItemId without a range check, so
  // the sender has to pass a valid enumerator value. The same holds for ItemDestroyed.
  defineOperation("InitialiseItem", [this](const rh::MessageArg& arg) {
    InitialiseItem(static_cast<ItemId>(rh::argInt(arg)));
  });
  defineOperation("ItemDestroyed", [this](const rh::MessageArg& arg) {
    ItemDestroyed(static_cast<ItemId>(rh::argInt(arg)));
  });
  defineOperation("GameOver", [this](const rh::MessageArg& arg) { GameOver(rh::argString(arg)); });
  defineOperation("LevelComplete", &UIController::LevelComplete);
  defineOperation("OnVideoComplete", &UIController::OnVideoComplete);
  defineOperation("OnCLickReplay", &UIController::OnCLickReplay);
  defineOperation("OnCLickNextLevel", &UIController::OnCLickNextLevel);
  defineOperation("OnCLickHome", &UIController::OnCLickHome);
  defineOperation("OnDoubleReward", &UIController::OnDoubleReward);
  defineOperation("OnRewardSprint", &UIController::OnRewardSprint);
  defineOperation("OnShowAds", &UIController::OnShowAds);
  defineOperation("OnCLickWatchVideo", &UIController::OnCLickWatchVideo);
  defineOperation("ContinueTimer", &UIController::ContinueTimer);
  defineOperation("JustWaitToContinueDamage", &UIController::JustWaitToContinueDamage);
  defineOperation("SprintRewardTimer", &UIController::SprintRewardTimer);
  defineOperation("OnContinue", &UIController::OnContinue);
  defineOperation("NoThanks", &UIController::NoThanks);
  defineOperation("startFailCutscene", &UIController::startFailCutscene);
  defineOperation("OffPoliceModel", &UIController::OffPoliceModel);
  defineOperation("OffPoliceModelJustOne", &UIController::OffPoliceModelJustOne);
  defineOperation("neighborAttackTrue", &UIController::neighborAttackTrue);
  defineOperation("neighborAttackFalse", &UIController::neighborAttackFalse);
  defineOperation("neighborsModelOn", &UIController::neighborsModelOn);
  defineOperation("neighborsModelOff", &UIController::neighborsModelOff);
  defineOperation("OnWatchAdToUnlockWeapon", &UIController::OnWatchAdToUnlockWeapon);
  defineOperation("JustDelay", &UIController::JustDelay);
  defineOperation("ClosePopUp", &UIController::ClosePopUp);
}

// Ties each field's string name to its member. The strings are separate from the C++ identifiers,
// so renaming a member does not rename its field. Besides scene references the table holds running
// state such as itemList and ContinueTimerBool, while doubleRewardPaid, levelEnd_ and
// completedLevel_ are left out of it.
void UIController::describe(rh::FieldTable<UIController>& f) {
  f.field("pauseDialog", &UIController::pauseDialog);
  f.field("source", &UIController::source);
  f.field("clickSound", &UIController::clickSound);
  f.field("ItemsList", &UIController::ItemsList);
  f.field("startLevelText", &UIController::startLevelText);
  f.field("levelsStartDialog", &UIController::levelsStartDialog);
  f.field("hudWaveText", &UIController::hudWaveText);
  f.field("hudEnemyText", &UIController::hudEnemyText);
  f.field("hudTimeText", &UIController::hudTimeText);
  f.field("_levelController", &UIController::_levelController);
  f.field("player", &UIController::player);
  f.field("headShotEffect", &UIController::headShotEffect);
  f.field("itemListParent", &UIController::itemListParent);
  f.field("itemsListTemplate", &UIController::itemsListTemplate);
  f.field("itemList", &UIController::itemList);
  f.field("completeTaskBg", &UIController::completeTaskBg);
  f.field("completedTaskColor", &UIController::completedTaskColor);
  f.field("sensitivitySlider", &UIController::sensitivitySlider);
  f.field("cfpPanel", &UIController::cfpPanel);
  f.field("topBarPanel", &UIController::topBarPanel);
  f.field("LowText", &UIController::LowText);
  f.field("MedText", &UIController::MedText);
  f.field("HighText", &UIController::HighText);
  f.field("btnZoom", &UIController::btnZoom);
  f.field("btnReload", &UIController::btnReload);
  f.field("meeleWeaponsIndex", &UIController::meeleWeaponsIndex);
  f.field("PickButton", &UIController::PickButton);
  f.field("showStartPopup", &UIController::showStartPopup);
  f.field("levelNumberText", &UIController::levelNumberText);
  f.field("levelNumberFormat", &UIController::levelNumberFormat);
  f.field("timeLimitText", &UIController::timeLimitText);
  f.field("timeLimitFormat", &UIController::timeLimitFormat);
  f.field("noTimeLimitText", &UIController::noTimeLimitText);
  f.field("ammoCross", &UIController::ammoCross);
  f.field("successSound", &UIController::successSound);
  f.field("failureSound", &UIController::failureSound);
  f.field("gameOverDialog", &UIController::gameOverDialog);
  f.field("gameOverMessage", &UIController::gameOverMessage);
  f.field("levelCompleteDialog", &UIController::levelCompleteDialog);
  f.field("CashText", &UIController::CashText);
  f.field("usedTimeText", &UIController::usedTimeText);
  f.field("successText", &UIController::successText);
  f.field("levelStars", &UIController::levelStars);
  f.field("loading", &UIController::loading);
  f.field("timeUsedBeforeVideo", &UIController::timeUsedBeforeVideo);
  f.field("SprintRewardButton", &UIController::SprintRewardButton);
  f.field("DoubleRewardButton", &UIController::DoubleRewardButton);
  f.field("ContinuePopUp", &UIController::ContinuePopUp);
  f.field("ContinueTimerText", &UIController::ContinueTimerText);
  f.field("ContinueTimerBool", &UIController::ContinueTimerBool);
  f.field("IsContinued", &UIController::IsContinued);
  f.field("Neighbour", &UIController::Neighbour);
  f.field("levelReward", &UIController::levelReward);
  f.field("headShotReward", &UIController::headShotReward);
  f.field("savedFriendlyReward", &UIController::savedFriendlyReward);
  f.field("policeModels", &UIController::policeModels);
  f.field("failScene", &UIController::failScene);
  f.field("GunsImages", &UIController::GunsImages);
  f.field("CurrentGunImage", &UIController::CurrentGunImage);
  f.field("NextGunImage", &UIController::NextGunImage);
  f.field("UnLockedGunImages", &UIController::UnLockedGunImages);
  f.field("GunUnlockPanel", &UIController::GunUnlockPanel);
  f.field("NextButton", &UIController::NextButton);
}

// Looked up afresh on each call. Callers also use the null result as the test for the open-world
// scene: onEnabled and timeZeroAfterWait choose the time scale by it, and onFrame and GUIOn stop
// early on it.
LevelsController* UIController::levelController() const {
  if (LevelsController* c = _levelController.get()) return c;
  return LevelsController::instence.get();
}

void UIController::playClick() {
  rh::AudioSource* s = source.get();
  // The clip is the one onCreated put on the source. With no clickSound set the clip stays null
  // and the button is simply silent.
  if (s && s->clip) s->play();
}

// ---- Lifecycle ----

void UIController::onCreated() {
  engine().store().setInt(kIsFirstTimeKey, 0);
  if (rh::AudioSource* s = source.get()) {
    // The click becomes the source's own clip, which playClick relies on. The failure sound in
    // failCutscene goes through playOneShot with its clip passed in, so the click does not have to
    // be put back afterwards.
    s->clip = clickSound;
  } else {
    rh::Log::warning("UIController: no audio source set; HUD sounds are silent");
  }
  instence = this;
  // showStartLevel leaves the time scale alone, so this popup does not freeze the game by itself,
  // unlike the one GUIOn opens.
  if (showStartPopup) showStartLevel(kOpenWorldObjective);
}

// Every campaign level after the first waits, frozen, for the start button; the very first
// level plays its cut-scene at normal speed; the open-world scene runs at once.
void UIController::onEnabled() {
  // Both conditions are needed for a freeze. Without the stored key the first level must run so
  // that its cut-scene can play, and without a level controller this is the open world.
  const bool waitForStart = engine().store().has(kFirstCutSceneKey) && levelController();
  engine().setTimeScale(waitForStart ? 0.0f : 1.0f);
}

void UIController::onFirstFrame() {
  // Only a stored choice: without one the player keeps the walker the scene gives it.
  rh::KeyValueStore& store = engine().store();
  if (store.has(kSensitivityKey)) {
    applySensitivity(store.getFloat(kSensitivityKey, kDefaultSensitivity));
  }
}

void UIController::onFrame() {
  // A level runs under the HUD: waiting dialogs (notices, the rating prompt) keep off it.
  rh::Engine& e = engine();
  // Worked out every frame and ahead of the early return below, so it also holds in the open
  // world. Pausing sets the scale to 0 and so lets waiting dialogs through. levelEnd_ is tested as
  // well as isGameOver because failCutscene sets isGameOver only where there is a level
  // controller.
  ModalDialogs::of(e).setInPlay(levelEnd_ == LevelEnd::None && e.timeScale() > 0.0f &&
                                !LevelsController::isGameOver);
  const LevelsController* controller = levelController();
  if (!controller) return;
  // After the last wave the controller's wave index has run one past the end.
  int wave = controller->levelsWave + 1;
  if (const Level* level = controller->currentLevel.get()) {
    // With 3 waves, index 2 shows as 3, and index 3, reached after the last wave, gives 4 and is
    // held at 3. A level with no waves skips the clamp and shows the index plus one.
    const int waves = static_cast<int>(level->levelsWave.size());
    if (waves > 0 && wave > waves) wave = waves;
  }
  showNumber(hudWaveText, wave);
  showNumber(hudEnemyText, controller->wavesEnemy);
  showNumber(hudTimeText, controller->levelsTime);
}

// ---- Start-of-level dialog and task list ----

void UIController::showStartLevel(std::string_view message) {
  if (rh::Text* t = startLevelText.get()) t->text = message;
  // The text and the mission lines are filled in before the dialog is switched on, so it does not
  // appear with the previous contents.
  showMissionInfo();
  setActive(levelsStartDialog, true);
}

void UIController::itemslist(std::string_view) {}

// Swaps the start dialog for the task list and starts the level clock. It does not touch the time
// scale: a freeze set by onEnabled or GUIOn lasts until another operation, such as
// ItemsDialogueClose, sets the scale back to 1.
void UIController::OnCLickLevelStart() {
  playClick();
  setActive(levelsStartDialog, false);
  setActive(ItemsList, true);
  LevelsController* controller = levelController();
  if (!controller) return;  // the open world has no clock
  const Level* level = controller->currentLevel.get();
  if (!level) {
    rh::Log::error("UIController: the level controller plays no level; the clock is not started");
    return;
  }
  // The first tick runs at once.
  switch (level->mode()) {
    case LevelMode::FreeTime:
      rh::Log::info("Level clock started: FreeTime");
      controller->CountLevelsTime();
      break;
    case LevelMode::TimeTrial:
      // Logged before the countdown starts, because the first tick runs inside that call and the
      // line should show the full starting time.
      rh::Log::info("Level clock started: TimeTrial " + std::to_string(controller->levelsTime) +
                    " s");
      controller->levelsCountDownTime();
      break;
    // The level still plays in this case, only without a running clock.
    default:
      rh::Log::error("UIController: unknown level mode " +
                     std::to_string(static_cast<int>(level->mode())) + "; no clock started");
  }
}

// Opens the task list during play and freezes the game. ItemsDialogueClose is the counterpart that
// hides it and lets time run again.
void UIController::TasksList() {
  playClick();
  setActive(ItemsList, true);
  engine().setTimeScale(0.0f);
}

// Accepts null, which the string overload passes on when its lookup fails. The scale is set to 1
// outright, not restored from a remembered value.
void UIController::ItemsDialogueClose(rh::SceneObject* dialog) {
  if (dialog) dialog->setActive(false);
  engine().setTimeScale(1.0f);
}

void UIController::ItemsDialogueClose(std::string_view dialogPath) {
  // The ordinary lookup goes first, and the wider search that includes inactive objects runs only
  // when it finds nothing.
  rh::SceneObject* dialog = engine().find(dialogPath);
  if (!dialog) dialog = engine().findIncludingInactive(dialogPath);
  if (!dialog) {
    rh::Log::error("UIController: ItemsDialogueClose found no object \"" + std::string(dialogPath) +
                   "\" to close");
  }
  // The game resumes even when the dialog is not found, so it is never left frozen.
  ItemsDialogueClose(dialog);
}

// ---- Pause ----

void UIController::OnCLickPause() {
  playClick();
  setActive(pauseDialog, true);
  if (rh::Slider* slider = sensitivitySlider.get()) {
    // Only shown: opening the pause dialog must not count as the player choosing a value.
    slider->setValueWithoutNotify(engine().store().getFloat(kSensitivityKey, kDefaultSensitivity));
  }
  engine().setTimeScale(0.0f);
}

void UIController::OnCLickUnPause() {
  playClick();
  engine().setTimeScale(1.0f);
  setActive(pauseDialog, false);
}

// ---- Panels and the time scale ----

void UIController::GUIOff() {
  setActive(cfpPanel, false);
  setActive(topBarPanel, false);
}

// Called when the opening cut-scene ends.
void UIController::GUIOn() {
  // The panels come back before the controller and level checks, so the touch controls and top bar
  // return in the open world too, and even when the level is missing.
  setActive(cfpPanel, true);
  setActive(topBarPanel, true);
  LevelsController* controller = levelController();
  if (!controller) return;
  const Level* level = controller->currentLevel.get();
  if (!level) {
    // Freezing without a start dialog would leave the game stuck.
    rh::Log::error("UIController: the level controller plays no level; no start dialog shown");
    return;
  }
  showStartLevel(level->LevelStartMessage);
  // Comes only after the start dialog is up, as that dialog is the player's way on from the frozen
  // game.
  engine().setTimeScale(0.0f);
}

void UIController::timeZero() {
  engine().setTimeScale(0.0f);
}

void UIController::TimeOne() {
  engine().setTimeScale(1.0f);
}

void UIController::TimeZero() {
  // Run as a sequence on this HUD, so stopAllSequences() also cancels a freeze that is still
  // pending.
  startSequence(timeZeroAfterWait());
}

rh::Sequence UIController::timeZeroAfterWait() {
  // The delay counts game time, so it does not advance while another dialog holds the scale at 0.
  co_await rh::wait(kTimeZeroDelay);
  // The scene is judged after the wait, not when TimeZero was called. In the open world this sets
  // the scale to 1, so the operation never leaves that scene frozen.
  engine().setTimeScale(levelController() ? 0.0f : 1.0f);
}

void UIController::enableHeadShotEffect() {
  setActive(headShotEffect, true);
}

}  // namespace game
