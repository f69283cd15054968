#pragma once
// The pause and navigation dialog of the level scenes. It sits on the dialog's own object:
// pausing shows that object and stops game time, resuming hides it and starts time again, and
// the navigation buttons (home, restart, another scene) load through the loading screen named
// in `loading` with the dialog delay, or directly when there is none.
//
// The dialog's buttons reach its operations by name; buttonChangeScene takes a build index
// (a number) or a scene name (a string).

#include <string>
#include <string_view>

#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/handle.h"
#include "platform/engine/message.h"

namespace game {

class Popup : public rh::Component {
 public:
  static constexpr int kMenuSceneIndex = 1;  // "Main"
  // The loading screen's operation that loads a scene after the dialog delay.
  static constexpr std::string_view kLoadOperation = "LoadLevel";

  rh::ObjectRef loading;  // the loading screen, or unset

  Popup();
  static void describe(rh::FieldTable<Popup>& f);

  void buttonClose();
  void buttonExitGame();
  void buttonHome();
  void buttonChangeScene(int sceneNumber);
  void buttonChangeScene(const std::string& SceneName);
  void buttonGamePause();
  void ButtonGameUnPause();
  void ButtonRestart();

  bool isOpen() const;

 private:
  // Time scale 1, then the load: through the loading screen when it carries one, else now.
  void changeScene(const rh::MessageArg& scene);
};

}  // namespace game
