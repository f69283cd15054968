/*
 * Shows the intro once per process by means of a static flag, which outlives the scene and its
 * objects; each way of dismissing it ends in btnPlayClick, which deactivates the object.
 */
#include "frontend/loading_game_manager.h"

#include "platform/browser/browser.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/input/virtual_input.h"

namespace game {

LoadingGame_Manager::LoadingGame_Manager() {
  defineOperation("btnPlayClick", &LoadingGame_Manager::btnPlayClick);
  defineOperation("OpenLink", [this](const rh::MessageArg& arg) { OpenLink(rh::argString(arg)); });
}

void LoadingGame_Manager::onFirstFrame() {
  // Tested before it is set: the first instance finds false and stays visible, later ones hide.
  if (isDisplayed) object().setActive(false);
  isDisplayed = true;
}

void LoadingGame_Manager::onFrame() {
  if (rh::VirtualInput::of(engine()).getKeyUp(rh::KeyCode::Back)) btnPlayClick();
}

void LoadingGame_Manager::btnPlayClick() {
  object().setActive(false);
}

void LoadingGame_Manager::OpenLink(const std::string& url) {
  rh::openInBrowser(url);  // refuses anything but http(s) with a log line
  btnPlayClick();
}

}  // namespace game
