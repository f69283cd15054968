#pragma once
// The settings screen, opened from the main menu and from the pause dialog: volumes and sound,
// look sensitivity and inverted look, field of view, graphics quality, frame-rate cap, full
// screen, language and the world's resolution scale. Every change is stored and applied at once
// (PlayerSettings); the screen's controls are wired when it is created, so the scene only names
// them.
//
// `returnTo` (the pause dialog) is hidden while the screen is open and shown again when it
// closes; `sensitivityReceiver` (the level's HUD) is told "OnChangeSensitivity" with the new
// value, so the player's look follows while the level is paused.

#include <string_view>

#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/handle.h"
#include "platform/ui/button.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"

namespace game {

class SettingsScreen : public rh::Component {
 public:
  rh::ObjectRef dialog;
  rh::ObjectRef returnTo;
  rh::ObjectRef sensitivityReceiver;

  rh::Ref<rh::Slider> masterSlider, effectsSlider, musicSlider, sensitivitySlider, fovSlider;
  rh::Ref<rh::Button> soundButton, invertButton, fullscreenButton, frameRateButton, languageButton;
  rh::Ref<rh::Button> resolutionButton;
  rh::Ref<rh::Button> lowButton, medButton, highButton, backButton;
  rh::Ref<rh::Text> soundText, invertText, fullscreenText, frameRateText, languageText, fovText;
  rh::Ref<rh::Text> lowText, medText, highText, resolutionText;

  // The values the screen writes on its buttons (keys of the string table).
  static constexpr std::string_view kOnText = "ON";
  static constexpr std::string_view kOffText = "OFF";
  static constexpr std::string_view kNoLimitText = "NO LIMIT";
  static constexpr std::string_view kAutoText = "AUTO";
  static constexpr std::string_view kFrameRateSuffix = " FPS";

  static constexpr int kLabelSize = 28;
  static constexpr int kSelectedLabelSize = 36;

  SettingsScreen();
  static void describe(rh::FieldTable<SettingsScreen>& f);

  void onCreated() override;

  void Open();
  void Close();
  // The controls show the stored settings.
  void refresh();

 private:
  void wire();
  void nextFrameRateCap();
  void nextResolutionScale();
  void nextLanguage();
};

}  // namespace game
