#include "player/toggle_autoshoot.h"

#include <string_view>

#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/log/log.h"
#include "platform/store/key_value_store.h"

namespace game {
namespace {

constexpr std::string_view kAutoShootKey = "AutoShoot";

// Scenes that force the setting when the toggle is created. None of them is one of this game's
// scenes ("Boot", "Main", "Gameplay", "Razehold", "Demo", "AdTest", "Range"): they are kept for
// scenes a build may add (an aiming tutorial switches auto-shoot on; a photo mode, a cinematic
// and the credits switch it off and hide the toggle).
constexpr std::string_view kForcedOn = "AimTutorial";
constexpr std::string_view kForcedOffLogged1 = "PhotoMode";
constexpr std::string_view kForcedOffLogged2 = "Cinematic";
constexpr std::string_view kForcedOffQuiet = "Credits";

}  // namespace

rh::Ref<ToggleAutoshoot> ToggleAutoshoot::_autoshootButton;

ToggleAutoshoot::ToggleAutoshoot() {
  defineOperation("ToggleAutoShoot", &ToggleAutoshoot::ToggleAutoShoot);
}

bool ToggleAutoshoot::AutoShoot(rh::Engine& engine) {
  return engine.store().getInt(kAutoShootKey, 1) == 1;
}

void ToggleAutoshoot::setAutoShoot(rh::Engine& engine, bool on) {
  rh::KeyValueStore& store = engine.store();
  store.setInt(kAutoShootKey, on ? 1 : 0);
  if (!store.save()) rh::Log::warning("ToggleAutoshoot: the setting could not be saved yet");
  if (ToggleAutoshoot* button = _autoshootButton.get()) button->_ToggleButton();
}

void ToggleAutoshoot::onCreated() {
  _autoshootButton = this;
  const std::string& scene = engine().activeScene().name;
  if (scene == kForcedOn) {
    setAutoShoot(engine(), true);
  } else if (scene == kForcedOffLogged1 || scene == kForcedOffLogged2) {
    setAutoShoot(engine(), false);
    object().setActive(false);
    rh::Log::info("Heare_false");
  } else if (scene == kForcedOffQuiet) {
    setAutoShoot(engine(), false);
    object().setActive(false);
  }
  _ToggleButton();
}

void ToggleAutoshoot::_ToggleButton() {
  if (rh::Image* image = btnAutoshoot.get()) image->sprite = AutoShoot(engine()) ? On : off;
}

void ToggleAutoshoot::ToggleAutoShoot() {
  setAutoShoot(engine(), !AutoShoot(engine()));
  _ToggleButton();
}

void ToggleAutoshoot::describe(rh::FieldTable<ToggleAutoshoot>& f) {
  f.field("btnAutoshoot", &ToggleAutoshoot::btnAutoshoot);
  f.field("On", &ToggleAutoshoot::On);
  f.field("off", &ToggleAutoshoot::off);
}

}  // namespace game
