/*
 * Carries out the dialog's button operations by switching its own object, setting the time scale
 * and loading scenes. Pausing and resuming change the object and the time scale together. Home,
 * restart and the scene buttons all meet in changeScene, which restores time and then tries the
 * loading screen before the engine's direct load.
 */
#include "ui/popup.h"

#include <variant>

#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/log/log.h"

namespace game {
namespace {

// Runs `operation` on the first component of `object` that has it, whether or not the object
// is shown (a loading screen waits hidden). False when none has it.
bool runOnAnyComponent(rh::SceneObject& object, std::string_view operation,
                       const rh::MessageArg& arg) {
  const rh::Name name(operation);
  for (const auto& component : object.components()) {
    // Stops at the first component that accepts the operation, so one press starts one load.
    if (!component->isDestroyed() && component->runOperation(name, arg)) return true;
  }
  return false;
}

}  // namespace

Popup::Popup() {
  defineOperation("buttonClose", &Popup::buttonClose);
  defineOperation("buttonExitGame", &Popup::buttonExitGame);
  defineOperation("buttonHome", &Popup::buttonHome);
  // A lambda chooses between the two overloads: an int is a build index, and any other argument is
  // turned into text and taken as a scene name.
  defineOperation("buttonChangeScene", [this](const rh::MessageArg& arg) {
    if (const int* index = std::get_if<int>(&arg)) {
      buttonChangeScene(*index);
    } else {
      buttonChangeScene(rh::argString(arg));
    }
  });
  defineOperation("buttonGamePause", &Popup::buttonGamePause);
  defineOperation("ButtonGameUnPause", &Popup::ButtonGameUnPause);
  defineOperation("ButtonRestart", &Popup::ButtonRestart);
}

void Popup::describe(rh::FieldTable<Popup>& f) {
  f.field("loading", &Popup::loading);
}

bool Popup::isOpen() const {
  // Looks only at the object's own switch, whereas PauseKey asks for activeInHierarchy.
  return object().activeSelf();
}

void Popup::buttonGamePause() {
  object().setActive(true);
  engine().setTimeScale(0.0f);
}

void Popup::ButtonGameUnPause() {
  object().setActive(false);
  engine().setTimeScale(1.0f);
}

void Popup::buttonClose() {
  engine().setTimeScale(1.0f);
  object().setActive(false);
}

void Popup::buttonExitGame() {
  engine().quit();
}

void Popup::buttonHome() {
  changeScene(kMenuSceneIndex);
}

void Popup::buttonChangeScene(int sceneNumber) {
  changeScene(sceneNumber);
}

void Popup::buttonChangeScene(const std::string& SceneName) {
  changeScene(SceneName);
}

void Popup::ButtonRestart() {
  // Restarting loads the active scene again by name, so it takes the string path below.
  changeScene(engine().activeScene().name);
}

void Popup::changeScene(const rh::MessageArg& scene) {
  // These buttons are pressed while the game is paused at scale 0, and nothing later in this
  // method raises it.
  engine().setTimeScale(1.0f);
  if (rh::SceneObject* screen = loading.get()) {
    // Once a component has taken the operation the load is its job; going on would load the scene
    // a second time.
    if (runOnAnyComponent(*screen, kLoadOperation, scene)) return;
    rh::Log::warning("Popup: \"" + screen->name() + "\" is no loading screen; loading directly");
  }
  bool started = false;
  if (const int* index = std::get_if<int>(&scene)) {
    started = engine().loadScene(*index);
  } else {
    started = engine().loadScene(rh::argString(scene));
  }
  if (!started) rh::Log::error("Popup: the scene cannot be loaded");
}

}  // namespace game
