#pragma once
// The in-level HUD: the start-of-level dialog, the task list of props (fed by the props
// themselves), the wave, prop and clock read-outs, the head-shot effect, the pause dialog with
// its sensitivity slider and quality buttons, the touch controls, and the engine's time scale,
// which holds the game still while a dialog is open. Present in the campaign scene and in the
// open-world scene (which has no level controller).
//
// Scene buttons reach its operations by name (see the constructor). ItemsDialogueClose takes
// the dialog to close as a string argument: the object's path from a root ("Canvas/ItemsList")
// or, for an object that cannot be found by path, its plain name.

#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/handle.h"
#include "platform/engine/sequence.h"
#include "state/item_id.h"

namespace rh {
class AudioClip;
class AudioSource;
class Image;
class PlayerCharacter;
class SceneObject;
class Slider;
class Sprite;
class Text;
}  // namespace rh

namespace game {

class LevelsController;
class StarRating;

class UIController : public rh::Component {
 public:
  // The open-world objective shown at creation when showStartPopup is set.
  static constexpr std::string_view kOpenWorldObjective = "破坏道具和室内装饰来切换武器";
  static constexpr float kTimeZeroDelay = 4.0f;
  static constexpr float kLevelEndFreezeDelay = 1.0f;
  static constexpr int kContinueCountdownFrom = 10;  // the texts then show 9 down to 0
  static constexpr float kReviveGraceSeconds = 5.0f;
  static constexpr float kSprintRewardSeconds = 10.0f;
  static constexpr float kNormalSprintSpeed = 5.0f;
  static constexpr float kFailSceneDelay = 0.2f;    // from the fail cut-scene's start to failScene
  static constexpr float kFailSceneSeconds = 7.0f;  // from failScene to the game-over screen
  static constexpr int kSelectedLabelSize = 70;
  static constexpr int kLabelSize = 50;
  // The sensitivity slider (0.1 to 1 in the HUD, 0.5 when nothing is stored) times this gives
  // the walker's look sensitivity in degrees per unit of look input: the middle of the slider is
  // the walker's usual 2, its ends 0.4 and 4.
  static constexpr float kLookDegreesPerSensitivity = 4.0f;

  // The live HUD (spelled so on purpose).
  inline static rh::Ref<UIController> instence;

  // Set in the scene.
  rh::ObjectRef pauseDialog;
  rh::Ref<rh::AudioSource> source;
  std::shared_ptr<rh::AudioClip> clickSound;
  rh::ObjectRef ItemsList;  // the task-list panel
  rh::Ref<rh::Text> startLevelText;
  rh::ObjectRef levelsStartDialog;
  rh::Ref<rh::Text> hudWaveText;
  rh::Ref<rh::Text> hudEnemyText;
  rh::Ref<rh::Text> hudTimeText;
  rh::Ref<LevelsController> _levelController;  // unset in the open-world scene
  rh::Ref<rh::PlayerCharacter> player;
  rh::ObjectRef headShotEffect;
  rh::ObjectRef itemListParent;
  rh::ObjectRef itemsListTemplate;  // row: background image; child 0 name text, child 1 count
  std::shared_ptr<rh::Sprite> completeTaskBg;
  glm::vec4 completedTaskColor{1.0f};
  rh::Ref<rh::Slider> sensitivitySlider;
  rh::ObjectRef cfpPanel;  // touch controls
  rh::ObjectRef topBarPanel;
  rh::Ref<rh::Text> LowText;
  rh::Ref<rh::Text> MedText;
  rh::Ref<rh::Text> HighText;
  rh::ObjectRef btnZoom;    // optional
  rh::ObjectRef btnReload;  // optional
  std::vector<int> meeleWeaponsIndex;
  rh::ObjectRef PickButton;
  bool showStartPopup = false;
  // The mission dialog's level line and time line (ui_mission_info.cpp). The formats are the
  // texts shown, with "{n}" where the number goes; they are also the string table's keys.
  rh::Ref<rh::Text> levelNumberText;
  std::string levelNumberFormat;  // "LEVEL {n}", n counted from 1
  rh::Ref<rh::Text> timeLimitText;
  std::string timeLimitFormat;  // "TIME LIMIT {n} SEC" for a time trial
  std::string noTimeLimitText;  // for a free-time level, whose clock counts up
  // Level end, continue offer and fail cut-scene (ui_level_end*.cpp, ui_continue_offer.cpp,
  // ui_fail_sequence.cpp).
  rh::ObjectRef ammoCross;  // the cross-hair, hidden by the fail cut-scene
  std::shared_ptr<rh::AudioClip> successSound;
  std::shared_ptr<rh::AudioClip> failureSound;
  rh::ObjectRef gameOverDialog;
  rh::Ref<rh::Text> gameOverMessage;  // shows the reason a level was lost
  rh::ObjectRef levelCompleteDialog;
  rh::Ref<rh::Text> CashText;      // cash earned in this level
  rh::Ref<rh::Text> usedTimeText;  // seconds the level took
  rh::Ref<rh::Text> successText;   // its scene text is the prefix the cash total is appended to
  rh::Ref<StarRating> levelStars;  // the stars this completion earned
  rh::ObjectRef loading;           // shown before a scene load
  rh::ObjectRef SprintRewardButton;
  rh::ObjectRef DoubleRewardButton;  // on the level-complete screen; gone once the double is paid
  rh::ObjectRef ContinuePopUp;
  rh::Ref<rh::Text> ContinueTimerText;
  std::vector<rh::ObjectRef> Neighbour;     // each carries an NpcAi whose canAttack is switched
  std::vector<rh::ObjectRef> policeModels;  // police characters shown in the level
  rh::ObjectRef failScene;                  // the fail cut-scene's objects
  // Level-end state; every scene load starts it afresh.
  int timeUsedBeforeVideo = 0;     // level-clock seconds used before a resume after a video
  bool ContinueTimerBool = false;  // the continue countdown is running
  bool IsContinued = false;        // the player has been revived in this level
  // The three parts of the level's cash reward, kept for the double-reward advert.
  int levelReward = 0;
  int headShotReward = 0;
  int savedFriendlyReward = 0;
  bool doubleRewardPaid = false;  // one double per level completion
  // The cash of the last completed level while its double has not been paid. It outlives the
  // HUD, so a double earned by an advert that ends after its screen is gone is still paid.
  inline static int unpaidDoubleReward = 0;

  // How this HUD's level ended. The first ending wins: a lost level is not completed too, nor a
  // completed one lost.
  enum class LevelEnd { None, Lost, Completed };
  LevelEnd levelEnd() const { return levelEnd_; }
  // The index of the level completed in this scene (-1 before), which a replay plays again.
  int completedLevel() const { return completedLevel_; }
  // Gun panel of the open-world scene (see ui_gun_panel.cpp): one image per weapon step plus
  // one, indexed like the open-world weapon list, and one held-weapon marker per step.
  std::vector<rh::Ref<rh::Image>> GunsImages;
  rh::ObjectRef CurrentGunImage;
  rh::ObjectRef NextGunImage;
  std::vector<rh::ObjectRef> UnLockedGunImages;
  rh::ObjectRef GunUnlockPanel;
  rh::ObjectRef NextButton;

  // One entry per prop kind registered in this scene, in the order first registered. Empty until
  // the first prop registers; rebuilt from nothing with every scene load.
  std::vector<itemInfo> itemList;

  UIController();
  static void describe(rh::FieldTable<UIController>& f);

  void onCreated() override;
  void onEnabled() override;
  void onFirstFrame() override;  // the stored sensitivity reaches the player's walker
  void onFrame() override;       // the wave, prop and clock read-outs

  // Start-of-level dialog and task list.
  void showStartLevel(std::string_view message);
  // The mission dialog's level number and time limit, from the level being played; both
  // lines are hidden where no level controller plays a level (the open-world scene).
  void showMissionInfo();
  void itemslist(std::string_view message);  // has no effect
  void OnCLickLevelStart();
  void TasksList();
  void ItemsDialogueClose(rh::SceneObject* dialog);
  void ItemsDialogueClose(std::string_view dialogPath);  // the form scene buttons use

  // Pause.
  void OnCLickPause();
  void OnCLickUnPause();
  // The sensitivity slider's change: stored under "Sensitivity" and applied to the walker.
  void OnChangeSensitivity(float value);
  static float lookSensitivityFor(float sensitivity) {
    return sensitivity * kLookDegreesPerSensitivity;
  }

  // HUD panels and the time scale.
  void GUIOff();
  void GUIOn();
  void timeZero();
  void TimeOne();
  void TimeZero();  // after 4 s of game time: 0 in a level, 1 in the open world

  void ToggleButton(int currentWeaponNumber);
  void InitialiseItem(ItemId itemId);
  void ItemDestroyed(ItemId itemId);
  void enableHeadShotEffect();
  void OnChangeSettings(int SettingsNumber);

  // ---- Level end (ui_level_end.cpp) ----
  void GameOver(std::string_view message);
  // Pays and saves the completed level, shows the level-complete screen, may show the rating
  // prompt, and freezes the game 1 s later. Does nothing in the open-world scene.
  void LevelComplete();
  // Resumes a lost level after a video: the clock starts again from full and the time already
  // used is kept in timeUsedBeforeVideo for the used-time text.
  void OnVideoComplete();

  // Level-end buttons (ui_level_end_buttons.cpp).
  void OnCLickReplay();
  void OnCLickNextLevel();
  void OnCLickHome();
  void OnDoubleReward();
  void OnRewardSprint();
  void OnShowAds();
  void OnCLickWatchVideo();  // has no effect

  // ---- Continue offer (ui_continue_offer.cpp) ----
  // What follows a hit that left the player below 3 hit points: the continue offer when a
  // rewarded advert is ready and the level has not been continued yet, else an interstitial and
  // the player's death. The police go either way.
  void onPlayerBelowThree(rh::PlayerCharacter& hitPlayer);
  // Each of these starts its timed sequence on this HUD (so stopAllSequences() ends them).
  void ContinueTimer();             // the ten-second countdown of the continue offer
  void JustWaitToContinueDamage();  // after a revive: 5 s, then attacks and damage again
  void SprintRewardTimer();         // every 10 s the sprint speed goes back to 5
  void OnContinue();                // the offer's watch-an-advert button
  void NoThanks();                  // the offer's decline button

  // ---- Fail cut-scene, police and neighbours (ui_fail_sequence.cpp) ----
  void startFailCutscene();  // starts the fail cut-scene's timed sequence
  void OffPoliceModel();
  void OffPoliceModelJustOne();
  void neighborAttackTrue();
  void neighborAttackFalse();
  void neighborsModelOn();
  void neighborsModelOff();

  // Gun panel operations (ui_gun_panel.cpp).
  void OnWatchAdToUnlockWeapon();
  void JustDelay();  // after 1 s, ClosePopUp
  void ClosePopUp();
  // Shows weapon step i: current and next images, and only marker i switched on.
  void showGunOnPanel(int i);

  // The level controller this HUD serves: the scene's reference, else the live one; null in
  // the open-world scene.
  LevelsController* levelController() const;

 private:
  void playClick();
  void applySensitivity(float sensitivity);
  rh::Sequence timeZeroAfterWait();
  rh::Sequence continueCountdown();
  rh::Sequence damageAfterRevive();
  rh::Sequence sprintReset();
  rh::Sequence failCutscene();
  // The scene's player, else the first one found; null when there is none.
  rh::PlayerCharacter* playerCharacter() const;
  void setNeighboursAttack(bool canAttack);
  void setNeighboursActive(bool active);
  void logLevelFailed();
  void payAndSaveLevel(LevelsController& controller);
  // Closes the continue offer (and its countdown) when the level ends another way.
  void closeContinueOffer();
  itemInfo* findItem(ItemId itemId);
  void setRowCount(const itemInfo& entry);
  void showFinishedRow(const itemInfo& entry);

  LevelEnd levelEnd_ = LevelEnd::None;
  int completedLevel_ = -1;
};

}  // namespace game
