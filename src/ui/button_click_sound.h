#pragma once
// The interface's click: one sound for every button pressed while this component's scene
// lives, set once in the scene instead of on each button. Buttons on screens that outlive a
// scene load (the shared popup, the rating prompt) click through the scene they are shown in.
//
// A button whose own press already played the same clip this frame (the HUD's and the menu's
// controllers play their click, as their buttons must) is not clicked twice.

#include <memory>

#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/handle.h"

namespace rh {
class AudioClip;
class AudioSource;
class Button;
}  // namespace rh

namespace game {

class ButtonClickSound : public rh::Component {
 public:
  std::shared_ptr<rh::AudioClip> clip;
  rh::Ref<rh::AudioSource> source;  // a flat (2D) source of the scene's interface

  static void describe(rh::FieldTable<ButtonClickSound>& f);

  void onEnabled() override;
  void onDisabled() override;
  void onDestroyed() override { onDisabled(); }

  // Plays the click for a press of `button`; false when it stayed quiet.
  bool clicked(rh::Button& button);

 private:
  int listener_ = -1;
};

}  // namespace game
