#include "ui/pause_key.h"

#include <string>

#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/input/key_code.h"
#include "platform/input/virtual_input.h"
#include "platform/log/log.h"
#include "platform/math/text.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_pointer.h"
#include "platform/ui/ui_rect.h"
#include "ui/popup.h"

namespace game {
namespace {

// True when a tap on the button's centre would land on the button (or its label): it is shown
// and no other element lies over it.
bool reachable(rh::Engine& engine, rh::Button& button) {
  if (!button.isActiveAndEnabled()) return false;
  const rh::UiRect* rect = button.object().getComponent<rh::UiRect>();
  if (!rect) return false;
  const rh::SceneObject* hit = rh::UiPointer::of(engine).objectAt(rect->screenRect().centre());
  for (const rh::SceneObject* o = hit; o; o = o->parent()) {
    if (o == &button.object()) return true;
  }
  return false;
}

}  // namespace

PauseKey::PauseKey() {
  defineOperation("Pause", &PauseKey::Pause);
}

void PauseKey::Pause() {
  rh::SceneObject* shown = dialog.get();
  if (Popup* popup = shown ? shown->getComponent<Popup>() : nullptr) {
    popup->buttonGamePause();
  } else {
    rh::Log::warning("PauseKey: no pause dialog with a Popup to open");
  }
}

void PauseKey::describe(rh::FieldTable<PauseKey>& f) {
  f.field("dialog", &PauseKey::dialog);
  f.field("pauseButton", &PauseKey::pauseButton);
  f.field("resumeButton", &PauseKey::resumeButton);
}

void PauseKey::onFrame() {
  rh::VirtualInput& input = rh::VirtualInput::of(engine());
  // The desktop's Escape also reports the back key; one press is one toggle.
  if (input.getKeyUp(rh::KeyCode::Back) || input.getKeyUp(rh::KeyCode::Escape)) press();
}

bool PauseKey::press() {
  const rh::SceneObject* shown = dialog.get();
  const bool open = shown && shown->activeInHierarchy();
  rh::Button* button = open ? resumeButton.get() : pauseButton.get();
  // Opening needs a running game: a dialog that stopped time already has the screen.
  if (!button || (!open && engine().timeScale() <= 0.0f)) return false;
  if (!reachable(engine(), *button)) return false;
  if (!button->click()) return false;
  const rh::SceneObject* after = dialog.get();
  rh::Log::info(std::string("Back key: ") + (open ? "resume" : "pause") + ", dialog " +
                (after && after->activeInHierarchy() ? "open" : "closed") + ", time scale " +
                rh::formatGeneral(engine().timeScale()));
  return true;
}

}  // namespace game
