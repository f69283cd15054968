// The pause dialog's sensitivity slider and graphics-quality buttons, and the weapon-dependent
// buttons.

#include <algorithm>
#include <cmath>
#include <string>

#include "level/ui_controller.h"
#include "platform/character/player_character.h"
#include "platform/character/walker.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/log/log.h"
#include "platform/media/quality_settings.h"
#include "platform/store/key_value_store.h"
#include "platform/ui/text.h"

namespace game {
namespace {

constexpr std::string_view kSettingsKey = "Settings";
constexpr std::string_view kSensitivityKey = "Sensitivity";

void setSize(const rh::Ref<rh::Text>& text, int size) {
  if (rh::Text* t = text.get()) t->fontSize = size;
}

}  // namespace

// 0 low, 1 medium, anything else high; the chosen button's label is drawn larger. The main
// menu applies the same table from the same key.
void UIController::OnChangeSettings(int SettingsNumber) {
  playClick();
  rh::KeyValueStore& store = engine().store();
  store.setInt(kSettingsKey, SettingsNumber);
  store.save();  // saved at once, like every progress write
  const int stored = store.getInt(kSettingsKey, SettingsNumber);
  const int quality = stored == 0 ? 0 : stored == 1 ? 1 : 2;
  setSize(LowText, quality == 0 ? kSelectedLabelSize : kLabelSize);
  setSize(MedText, quality == 1 ? kSelectedLabelSize : kLabelSize);
  setSize(HighText, quality == 2 ? kSelectedLabelSize : kLabelSize);
  rh::QualitySettings::of(engine()).setLevel(quality);
}

void UIController::OnChangeSensitivity(float value) {
  if (!std::isfinite(value) || value < 0.0f) {
    rh::Log::error("UIController: sensitivity " + std::to_string(value) +
                   " is not a number of 0 or more; ignored");
    return;
  }
  rh::KeyValueStore& store = engine().store();
  store.setFloat(kSensitivityKey, value);
  store.save();  // saved at once, like every progress write
  applySensitivity(value);
}

void UIController::applySensitivity(float sensitivity) {
  if (!std::isfinite(sensitivity) || sensitivity < 0.0f) {
    rh::Log::error("UIController: stored sensitivity " + std::to_string(sensitivity) +
                   " is not a number of 0 or more; the walker keeps its own");
    return;
  }
  rh::PlayerCharacter* character = player.get();
  rh::Walker* walker = character ? character->walker() : nullptr;
  if (!walker) {
    rh::Log::warning("UIController: no player walker to take the look sensitivity");
    return;
  }
  walker->lookSensitivity = lookSensitivityFor(sensitivity);
}

// Melee weapons neither reload nor zoom.
void UIController::ToggleButton(int currentWeaponNumber) {
  if (!btnReload) return;
  const bool melee = std::find(meeleWeaponsIndex.begin(), meeleWeaponsIndex.end(),
                               currentWeaponNumber) != meeleWeaponsIndex.end();
  btnReload->setActive(!melee);
  if (btnZoom) btnZoom->setActive(!melee);
}

}  // namespace game
